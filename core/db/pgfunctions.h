/*
 * Holds one SQL script as a compile-time string that, when run on a PostgreSQL server, adds the
 * citext extension, the jet_ helpers, instr, iif and round overloads, and the first and last
 * aggregates. Every function uses CREATE OR REPLACE, and the aggregates are dropped before being
 * made again, so running the script a second time replaces them instead of failing. Text overloads
 * of the date and number helpers call jet_cdate and jet_val, so those two decide parsing for all
 * the others. jet_functions_v2 does nothing but return 1.
 */
#pragma once
// The functions of the dialect that a PostgreSQL database lacks, made once per database by the
// first program that connects to it. They mirror the ones registered on the embedded file.

namespace jxc::db {

// jet_cdate reads text that starts one- or two-digit parts then a four-digit year as
// month/day/year, and casts any other text after turning slashes and dots into hyphens; both paths
// raise an error rather than return NULL. jet_val keeps only the leading numeric prefix, so
// '12.5kg' gives 12.5, while '', '-' or '+' give 0. instr with a start position ignores case and
// returns a position in the whole string: instr(3, 'abcabc', 'A') finds 2 in 'cabc', giving
// 2+3-1=4. The strict step functions make first and last skip NULL inputs.
inline constexpr const char* kServerFunctions = R"SQL(
CREATE EXTENSION IF NOT EXISTS citext;

CREATE OR REPLACE FUNCTION jet_cdate(text) RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t text := btrim($1);
BEGIN
  IF t IS NULL OR t = '' THEN RETURN NULL; END IF;
  IF t ~ '^\d{1,2}[/.-]\d{1,2}[/.-]\d{4}' THEN
    BEGIN
      RETURN to_timestamp(t, 'MM/DD/YYYY HH24:MI:SS')::timestamp(0);
    EXCEPTION WHEN others THEN
      RAISE EXCEPTION '数据类型不匹配: "%" 不是日期', $1;
    END;
  END IF;
  BEGIN
    RETURN replace(replace(t, '/', '-'), '.', '-')::timestamp(0);
  EXCEPTION WHEN others THEN
    RAISE EXCEPTION '数据类型不匹配: "%" 不是日期', $1;
  END;
END $$;
CREATE OR REPLACE FUNCTION jet_cdate(timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE
  AS 'SELECT $1::timestamp(0)';
CREATE OR REPLACE FUNCTION jet_cdate(double precision) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE
  AS $$SELECT (timestamp '1899-12-30' + $1 * interval '1 day')::timestamp(0)$$;

CREATE OR REPLACE FUNCTION jet_bool(text) RETURNS smallint LANGUAGE sql IMMUTABLE
  AS $$SELECT CASE WHEN $1 IS NULL THEN NULL
                   WHEN lower(btrim($1)) IN ('1', '-1', 'true', 'yes', '是') THEN 1 ELSE 0 END::smallint$$;
CREATE OR REPLACE FUNCTION jet_bool(double precision) RETURNS smallint LANGUAGE sql IMMUTABLE
  AS 'SELECT CASE WHEN $1 IS NULL THEN NULL WHEN $1 <> 0 THEN 1 ELSE 0 END::smallint';
CREATE OR REPLACE FUNCTION jet_bool(boolean) RETURNS smallint LANGUAGE sql IMMUTABLE
  AS 'SELECT $1::int::smallint';

CREATE OR REPLACE FUNCTION jet_isnull(anyelement) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS 'SELECT $1 IS NULL';
CREATE OR REPLACE FUNCTION jet_isnull(text) RETURNS boolean LANGUAGE sql IMMUTABLE
  AS 'SELECT $1 IS NULL';
CREATE OR REPLACE FUNCTION jet_left(text, integer) RETURNS text LANGUAGE sql IMMUTABLE
  AS 'SELECT left($1, greatest($2, 0))';
CREATE OR REPLACE FUNCTION jet_right(text, integer) RETURNS text LANGUAGE sql IMMUTABLE
  AS 'SELECT right($1, greatest($2, 0))';
CREATE OR REPLACE FUNCTION jet_now() RETURNS timestamp(0) LANGUAGE sql STABLE
  AS 'SELECT localtimestamp(0)';
CREATE OR REPLACE FUNCTION jet_today() RETURNS timestamp(0) LANGUAGE sql STABLE
  AS 'SELECT current_date::timestamp(0)';
CREATE OR REPLACE FUNCTION jet_time() RETURNS text LANGUAGE sql STABLE
  AS $$SELECT to_char(localtimestamp, 'HH24:MI:SS')$$;

CREATE OR REPLACE FUNCTION jet_year(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT extract(year FROM $1)::integer';
CREATE OR REPLACE FUNCTION jet_month(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT extract(month FROM $1)::integer';
CREATE OR REPLACE FUNCTION jet_day(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT extract(day FROM $1)::integer';
CREATE OR REPLACE FUNCTION jet_weekday(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT extract(dow FROM $1)::integer + 1';
CREATE OR REPLACE FUNCTION jet_year(text) RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT jet_year(jet_cdate($1))';
CREATE OR REPLACE FUNCTION jet_month(text) RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT jet_month(jet_cdate($1))';
CREATE OR REPLACE FUNCTION jet_day(text) RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT jet_day(jet_cdate($1))';
CREATE OR REPLACE FUNCTION jet_weekday(text) RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT jet_weekday(jet_cdate($1))';

CREATE OR REPLACE FUNCTION jet_val(text) RETURNS double precision LANGUAGE sql IMMUTABLE
  AS $$SELECT coalesce(nullif(nullif(nullif(substring(btrim($1) FROM '^[-+]?[0-9]*\.?[0-9]*'), ''), '-'), '+')::double precision, 0)$$;
CREATE OR REPLACE FUNCTION jet_val(double precision) RETURNS double precision LANGUAGE sql IMMUTABLE
  AS 'SELECT coalesce($1, 0)';
CREATE OR REPLACE FUNCTION jet_cdbl(double precision) RETURNS double precision LANGUAGE sql IMMUTABLE
  AS 'SELECT $1';
CREATE OR REPLACE FUNCTION jet_cdbl(text) RETURNS double precision LANGUAGE sql IMMUTABLE
  AS 'SELECT CASE WHEN $1 IS NULL THEN NULL ELSE jet_val($1) END';
CREATE OR REPLACE FUNCTION jet_ccur(numeric) RETURNS numeric LANGUAGE sql IMMUTABLE
  AS 'SELECT round($1, 4)';
CREATE OR REPLACE FUNCTION jet_ccur(text) RETURNS numeric LANGUAGE sql IMMUTABLE
  AS 'SELECT round(jet_val($1)::numeric, 4)';
CREATE OR REPLACE FUNCTION jet_clng(double precision) RETURNS bigint LANGUAGE sql IMMUTABLE
  AS 'SELECT round($1)::bigint';
CREATE OR REPLACE FUNCTION jet_clng(text) RETURNS bigint LANGUAGE sql IMMUTABLE
  AS 'SELECT round(jet_val($1))::bigint';
CREATE OR REPLACE FUNCTION jet_int(double precision) RETURNS bigint LANGUAGE sql IMMUTABLE
  AS 'SELECT floor($1)::bigint';
CREATE OR REPLACE FUNCTION jet_fix(double precision) RETURNS bigint LANGUAGE sql IMMUTABLE
  AS 'SELECT trunc($1)::bigint';
CREATE OR REPLACE FUNCTION jet_cstr(numeric) RETURNS text LANGUAGE sql IMMUTABLE
  AS 'SELECT trim_scale($1)::text';
CREATE OR REPLACE FUNCTION jet_cstr(double precision) RETURNS text LANGUAGE sql IMMUTABLE
  AS 'SELECT $1::text';
CREATE OR REPLACE FUNCTION jet_cstr(text) RETURNS text LANGUAGE sql IMMUTABLE
  AS 'SELECT $1';
CREATE OR REPLACE FUNCTION jet_cstr(timestamp) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$SELECT CASE WHEN $1::time = '00:00' THEN to_char($1, 'YYYY-MM-DD')
                   ELSE to_char($1, 'YYYY-MM-DD HH24:MI:SS') END$$;

CREATE OR REPLACE FUNCTION jet_nz(anycompatible, anycompatible) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE AS 'SELECT coalesce($1, $2)';
CREATE OR REPLACE FUNCTION jet_nz(numeric) RETURNS numeric LANGUAGE sql IMMUTABLE
  AS 'SELECT coalesce($1, 0)';
CREATE OR REPLACE FUNCTION jet_nz(double precision) RETURNS double precision LANGUAGE sql IMMUTABLE
  AS 'SELECT coalesce($1, 0)';
CREATE OR REPLACE FUNCTION jet_nz(bigint) RETURNS bigint LANGUAGE sql IMMUTABLE
  AS 'SELECT coalesce($1, 0)';
CREATE OR REPLACE FUNCTION jet_nz(integer) RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT coalesce($1, 0)';
CREATE OR REPLACE FUNCTION jet_nz(text) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$SELECT coalesce($1, '0')$$;

CREATE OR REPLACE FUNCTION jet_space(integer) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$SELECT repeat(' ', greatest($1, 0))$$;
CREATE OR REPLACE FUNCTION jet_string(integer, text) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$SELECT repeat(coalesce(nullif(left($2, 1), ''), ' '), greatest($1, 0))$$;
CREATE OR REPLACE FUNCTION instr(integer, text, text) RETURNS integer LANGUAGE sql IMMUTABLE
  AS $$SELECT CASE WHEN $2 IS NULL OR $3 IS NULL THEN NULL
                   WHEN strpos(lower(substr($2, greatest($1, 1))), lower($3)) = 0 THEN 0
                   ELSE strpos(lower(substr($2, greatest($1, 1))), lower($3)) + greatest($1, 1) - 1 END$$;
CREATE OR REPLACE FUNCTION instr(text, text) RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT strpos($1, $2)';
CREATE OR REPLACE FUNCTION iif(boolean, anycompatible, anycompatible) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE AS 'SELECT CASE WHEN $1 THEN $2 ELSE $3 END';
CREATE OR REPLACE FUNCTION iif(integer, anycompatible, anycompatible) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE AS 'SELECT CASE WHEN $1 <> 0 THEN $2 ELSE $3 END';
CREATE OR REPLACE FUNCTION round(double precision, integer) RETURNS double precision
  LANGUAGE sql IMMUTABLE AS 'SELECT round($1::numeric, $2)::double precision';

CREATE OR REPLACE FUNCTION jet_format(timestamp, text) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$SELECT to_char($1, replace(replace(replace(replace(replace(replace(replace(replace(lower($2),
       'yyyy', 'YYYY'), 'yy', 'YY'), 'hh', 'HH24'), 'nn', 'MI'), 'ss', 'SS'), 'mm', 'MM'), 'dd', 'DD'), 'm', 'FMMM'))$$;
CREATE OR REPLACE FUNCTION jet_format(double precision, text) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$SELECT CASE WHEN position('.' IN $2) = 0
                   THEN CASE WHEN position(',' IN $2) > 0 THEN btrim(to_char(round($1), 'FM999,999,999,999,990'))
                             ELSE round($1)::numeric::text END
                   WHEN position(',' IN $2) > 0
                   THEN btrim(to_char($1, 'FM999,999,999,999,990.' || repeat('0', length($2) - position('.' IN $2))))
                   ELSE round($1::numeric, length($2) - position('.' IN $2))::text END$$;
CREATE OR REPLACE FUNCTION jet_format(text, text) RETURNS text LANGUAGE sql IMMUTABLE
  AS $$SELECT CASE WHEN $2 ~* '[yd]|mm' AND jet_cdate($1) IS NOT NULL THEN jet_format(jet_cdate($1), $2)
                   ELSE $1 END$$;
CREATE OR REPLACE FUNCTION jet_format(timestamp) RETURNS text LANGUAGE sql IMMUTABLE
  AS 'SELECT jet_cstr($1)';
CREATE OR REPLACE FUNCTION jet_format(double precision) RETURNS text LANGUAGE sql IMMUTABLE
  AS 'SELECT $1::text';
CREATE OR REPLACE FUNCTION jet_format(text) RETURNS text LANGUAGE sql IMMUTABLE
  AS 'SELECT $1';

CREATE OR REPLACE FUNCTION jet_first_step(anyelement, anyelement) RETURNS anyelement
  LANGUAGE sql IMMUTABLE STRICT AS 'SELECT $1';
CREATE OR REPLACE FUNCTION jet_last_step(anyelement, anyelement) RETURNS anyelement
  LANGUAGE sql IMMUTABLE STRICT AS 'SELECT $2';
DROP AGGREGATE IF EXISTS first(anyelement);
DROP AGGREGATE IF EXISTS last(anyelement);
CREATE AGGREGATE first(anyelement) (SFUNC = jet_first_step, STYPE = anyelement);
CREATE AGGREGATE last(anyelement) (SFUNC = jet_last_step, STYPE = anyelement);

CREATE OR REPLACE FUNCTION jet_functions_v2() RETURNS integer LANGUAGE sql IMMUTABLE
  AS 'SELECT 1';
)SQL";

}  // namespace jxc::db
