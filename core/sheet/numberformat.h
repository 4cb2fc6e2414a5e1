#pragma once
// Number formats as the spreadsheet readers need them: whether a number is shown as a date, a
// time of day or both, and the date a serial number stands for. A workbook stores a date as a
// number of days (the time of day as the fraction) and only its format makes it a date.

#include <QDateTime>
#include <QString>

namespace jxc::sheet {

enum class DateKind { None, Date, Time, DateTime };

// What a number format shows: the built-in formats by their id (14-22 and 45-47, and the
// Chinese formats 27-36 and 50-58), any other by its code: the date letters y, m, d and the
// time letters h, s outside quoted text, escaped characters and [colour] sections; elapsed time
// ([h], [mm], [ss]) is a time. An m is minutes beside h or s, else months. Only the first
// section of the code (up to the first ';') counts.
DateKind dateKindOf(int id, const QString& code);

// The date and time of a serial number in the 1900 or the 1904 date system, to the second. A
// serial under one day is a bare time of day on 1899-12-30; day 60 of the 1900 system, the
// 1900-02-29 that never was, is taken as 1900-02-28. Invalid outside 0 <= serial < 2958466
// (after 9999-12-31).
QDateTime dateOfSerial(double serial, bool system1904);

}  // namespace jxc::sheet
