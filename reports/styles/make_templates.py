#!/usr/bin/env python3
"""Writes the delivered report templates and the four template-style archives.

The templates are HTML with Mustache tags (see reports/reportengine.h for the format). They
are generated from the table below so that the four styles stay in step; the generated files
are committed, and a shop edits its own copies in the report designer.

    python3 reports/styles/make_templates.py      # from the repository root

writes resources/report/*.fr3 (the A4 style, delivered as the current templates),
reports/styles/<style>/*.fr3 (the content of each archive) and resources/report/<style>.zip.
"""

import os
import shutil
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
REPORT = os.path.join(ROOT, "resources", "report")
STYLES = os.path.join(ROOT, "reports", "styles")


def alt(*fields):
    """The first field that has a value: {{a}}{{^a}}{{b}}{{/a}}."""
    if len(fields) == 1:
        return "{{%s}}" % fields[0]
    return "{{%s}}{{^%s}}%s{{/%s}}" % (fields[0], fields[0], alt(*fields[1:]), fields[0])


def caption(variable, default):
    """A column title the window may answer as a variable, with the usual default."""
    return "{{%s}}{{^%s}}%s{{/%s}}" % (variable, variable, default, variable)


# A column: (title, cell, align, summed field or None)
def col(title, fields, align="left", total=None):
    cell = alt(*fields.split("|"))
    return (title, cell, align, total)


GOODS = [
    col(caption("商品名称", "商品名称"), "mingcheng|spbianhao"),
    col(caption("规格", "商品规格"), "guige"),
    col(caption("型号", "商品型号"), "xinghao"),
    col("颜色", "yanse"),
    col("单位", "danwei", "center"),
]

# ---- styles ----

STYLE_SHEETS = {
    "A4": dict(page="size=A4; orientation=portrait; margin=12", wide="size=A4; orientation=landscape; margin=10",
               font="10pt", company="16pt", title="15pt", cell=3, border="#000000", head="#e6e6e6"),
    "continuous": dict(page="size=241x140; margin=6", wide="size=241x140; margin=6",
                       font="9pt", company="13pt", title="12pt", cell=2, border="#000000", head="#ffffff"),
    "document": dict(page="size=210x140; margin=8", wide="size=A4; orientation=landscape; margin=10",
                     font="9.5pt", company="14pt", title="14pt", cell=3, border="#1f4e79", head="#dce6f1"),
}


def head(style, wide=False):
    s = STYLE_SHEETS[style]
    return f"""<html>
<head>
<meta charset="utf-8">
<meta name="jxc-page" content="{s['wide'] if wide else s['page']}">
<style>
body {{ font-family: 'WenQuanYi Micro Hei'; font-size: {s['font']}; }}
p {{ margin-top: 0px; margin-bottom: 2px; }}
.company {{ font-size: {s['company']}; font-weight: bold; text-align: center; }}
.title {{ font-size: {s['title']}; font-weight: bold; text-align: center; margin-bottom: 6px; }}
.lines {{ border-collapse: collapse; border-color: {s['border']}; }}
th {{ background-color: {s['head']}; font-weight: bold; }}
.total {{ font-weight: bold; }}
.group {{ font-weight: bold; background-color: #f2f2f2; }}
.capitals {{ font-weight: bold; }}
.sign {{ margin-top: 10px; }}
</style>
</head>
<body>
"""


TAIL = "</body>\n</html>\n"


def lines_table(style, columns, dataset, totals_row=None, numbered=True):
    s = STYLE_SHEETS[style]
    out = [f'<table class="lines" width="100%" border="1" cellspacing="0" cellpadding="{s["cell"]}">',
           "<thead><tr>" + ("<th>序号</th>" if numbered else "")
           + "".join(f"<th>{c[0]}</th>" for c in columns) + "</tr></thead>",
           "{{#%s}}" % dataset,
           "<tr>" + ('<td align="center">{{序号}}</td>' if numbered else "")
           + "".join(f'<td align="{c[2]}">{c[1]}</td>' for c in columns) + "</tr>",
           "{{/%s}}" % dataset]
    if totals_row:
        out.append(totals_row)
    out.append("</table>")
    return "\n".join(out) + "\n"


def total_row(columns, numbered, source, label="合计"):
    """A totals row: the label in the first column, sums under the summed columns."""
    cells = []
    first = True
    span = 1 if numbered else 0
    for c in columns:
        if first and c[3] is None:
            span += 1
            continue
        if first:
            cells.append(f'<td colspan="{span}" align="center">{label}</td>' if span else "")
            first = False
        cells.append(f'<td align="{c[2]}">{source(c[3])}</td>' if c[3] else "<td></td>")
    return '<tr class="total">' + "".join(cells) + "</tr>"


# ---- documents ----

def document(style, title, partner, price, money, extra_header="", order=False, date2=None):
    """A trade document: header dataset frxDBDatasetz, lines frxDBDatasetc."""
    columns = GOODS + [
        col("单价", price, "right"),
        col("折扣", "zhekou", "right"),
        col("数量", "shuliang", "right", "zshuliang"),
        col("金额", "xjjine", "right", "zjine"),
    ]
    if not order:
        columns.append(col("计算规格", "xh"))
    totals = total_row(columns, True, lambda f: "{{%s}}" % f)
    due, paid, debt = money
    info = [
        f"<td>{partner}：{alt('khmc', 'khbianhao')}</td>",
        ("<td>%s：{{qhriqi}}</td>" % date2) if order else f"<td>仓库：{alt('ckmc', 'ckbianhao')}</td>",
        "<td align=\"right\">单号：{{liushuihao}}</td>",
    ]
    info2 = [
        "<td>日期：{{riqi}}</td>",
        "<td>自编号：{{zddanjuhao}}</td>",
        "<td align=\"right\">经办人：%s</td>" % alt("ywymc", "jbywybianhao"),
    ]
    amounts = [f"<td>{due}：{{{{yfjine}}}}</td>", "<td>折扣：{{zhekou}}</td>",
               f"<td>{paid}：{{{{sfjine}}}}</td>"]
    if not order:
        amounts += [f"<td>{debt}：{{{{qkjine}}}}</td>", "<td>其它费用：{{qita}}</td>"]
    return (head(style)
            + "{{#frxDBDatasetz}}\n"
            + '<p class="company">{{公司名称}}</p>\n'
            + f'<p class="title">{title}</p>\n'
            + '<table width="100%" cellspacing="0" cellpadding="2">\n'
            + "<tr>" + "".join(info) + "</tr>\n<tr>" + "".join(info2) + "</tr>\n" + extra_header
            + "</table>\n"
            + lines_table(style, columns, "frxDBDatasetc", totals)
            + '<table width="100%" cellspacing="0" cellpadding="2">\n<tr>' + "".join(amounts) + "</tr>\n</table>\n"
            + f'<p class="capitals">{due}大写：{{{{金额大写}}}}</p>\n'
            + f'<p class="capitals">{paid}大写：{{{{兑付金额大写}}}}</p>\n'
            # A document paid into several accounts lists them (skfs is empty for one).
            + ("" if order else "{{#skfs}}<p>收款方式：{{skfs}}</p>{{/skfs}}\n")
            + "<p>备注：{{beizhu}}</p>\n"
            + '<table class="sign" width="100%"><tr><td>制单：{{操作员}}</td><td>经办人：'
            + alt("ywymc", "jbywybianhao") + f"</td><td>{partner}签字：</td></tr></table>\n"
            + "{{/frxDBDatasetz}}\n" + TAIL)


def transfer(style):
    columns = GOODS[:4] + [col("调拨数量", "shuliang", "right", "zshuliang"), col("计算规格", "xh")]
    totals = total_row(columns, True, lambda f: "{{%s}}" % f)
    return (head(style)
            + "{{#frxDBDatasetz}}\n"
            + '<p class="company">{{公司名称}}</p>\n<p class="title">调拨单</p>\n'
            + '<table width="100%" cellspacing="0" cellpadding="2">\n'
            + "<tr><td>调出仓库：" + alt("ck0mc", "ckbianhao0") + "</td><td>调入仓库："
            + alt("ck1mc", "ckbianhao1") + '</td><td align="right">单号：{{liushuihao}}</td></tr>\n'
            + "<tr><td>日期：{{riqi}}</td><td>自编号：{{zddanjuhao}}</td>"
            + '<td align="right">经办人：' + alt("ywymc", "jbywybianhao") + "</td></tr>\n</table>\n"
            + lines_table(style, columns, "frxDBDatasetc", totals)
            + "<p>备注：{{beizhu}}</p>\n"
            + '<table class="sign" width="100%"><tr><td>制单：{{操作员}}</td><td>调出签字：</td>'
            + "<td>调入签字：</td></tr></table>\n"
            + "{{/frxDBDatasetz}}\n" + TAIL)


def receipt_sale():
    """The receipt-printer variant of the sales document: 80 mm paper, one narrow table."""
    return """<html>
<head>
<meta charset="utf-8">
<meta name="jxc-page" content="size=80x250; margin=3; numbers=no">
<style>
body { font-family: 'WenQuanYi Micro Hei'; font-size: 8pt; }
p { margin-top: 0px; margin-bottom: 1px; }
.company { font-size: 11pt; font-weight: bold; text-align: center; }
.title { font-size: 10pt; text-align: center; margin-bottom: 3px; }
.total { font-weight: bold; }
</style>
</head>
<body>
{{#frxDBDatasetz}}
<p class="company">{{公司名称}}</p>
<p class="title">销售小票</p>
<p>单号：{{liushuihao}}</p>
<p>日期：{{riqi}}</p>
<p>客户：""" + alt("khmc", "khbianhao") + """</p>
<hr>
<table width="100%" cellspacing="0" cellpadding="1">
<thead><tr><th align="left">""" + caption("商品名称", "商品名称") + """</th><th align="right">数量</th><th align="right">单价</th><th align="right">金额</th></tr></thead>
{{#frxDBDatasetc}}
<tr><td>""" + alt("mingcheng", "spbianhao") + """</td><td align="right">{{shuliang}}</td><td align="right">{{danjia}}</td><td align="right">{{xjjine}}</td></tr>
{{/frxDBDatasetc}}
</table>
<hr>
<p class="total">合计数量：{{zshuliang}}　合计金额：{{zjine}}</p>
<p>应收：{{yfjine}}　实收：{{sfjine}}　欠款：{{qkjine}}</p>
{{#skfs}}<p>收款方式：{{skfs}}</p>{{/skfs}}
<p>大写：{{金额大写}}</p>
<p>经办人：""" + alt("ywymc", "jbywybianhao") + """　制单：{{操作员}}</p>
<p>备注：{{beizhu}}</p>
<p class="title">谢谢惠顾，欢迎再次光临！</p>
{{/frxDBDatasetz}}
</body>
</html>
"""


# ---- lists and statistics ----

def listing(style, title, columns, dataset="frxDBDataset1", wide=False, period=True,
            company=True, group=None):
    """A list over one dataset with a totals row; group = (title, keys) adds subtotals."""
    sums = lambda f: "{{#%s_合计}}{{%s}}{{/%s_合计}}" % (dataset, f, dataset)
    totals = total_row(columns, True, sums, "合计")
    out = head(style, wide)
    if company:
        out += '<p class="company">{{公司名称}}</p>\n'
    out += f'<p class="title">{title}</p>\n'
    if period:
        out += ('<table width="100%" cellspacing="0" cellpadding="2"><tr><td>{{开始日期}}　{{结束日期}}</td>'
                '<td align="right">打印人：{{业务员名称}}</td></tr></table>\n')
    if group is None:
        out += lines_table(style, columns, dataset, totals)
    else:
        gtitle, keys = group
        out = out.replace("</head>\n", '<meta name="jxc-group" content="dataset=%s; key=%s; as=分组">\n</head>\n'
                          % (dataset, keys), 1)
        s = STYLE_SHEETS[style]
        width = len(columns) + 1
        sub = total_row(columns, True, lambda f: "{{#合计}}{{%s}}{{/合计}}" % f, "小计")
        out += "\n".join([
            f'<table class="lines" width="100%" border="1" cellspacing="0" cellpadding="{s["cell"]}">',
            "<thead><tr><th>序号</th>" + "".join(f"<th>{c[0]}</th>" for c in columns) + "</tr></thead>",
            "{{#分组}}",
            f'<tr class="group"><td colspan="{width}">{gtitle}：{{{{键}}}}（{{{{行数}}}} 笔）</td></tr>',
            "{{#行}}",
            '<tr><td align="center">{{序号}}</td>' + "".join(f'<td align="{c[2]}">{c[1]}</td>' for c in columns) + "</tr>",
            "{{/行}}",
            sub,
            "{{/分组}}",
            total_row(columns, True, sums, "总计"),
            "</table>"]) + "\n"
    out += '<p class="sign">共 {{%s_行数}} 条记录</p>\n' % dataset
    return out + TAIL


def voucher(style, title, partner_label, columns, variables):
    """A payment or income voucher over the rows entered in the window."""
    totals = total_row(columns, True, lambda f: "{{#frxDBDataset1_合计}}{{%s}}{{/frxDBDataset1_合计}}" % f)
    s = head(style) + '<p class="company">{{公司名称}}</p>\n' + f'<p class="title">{title}</p>\n'
    if partner_label:
        s += ('<table width="100%" cellspacing="0" cellpadding="2"><tr>'
              f"<td>{partner_label}：{{{{{variables['name']}}}}}</td>"
              f"<td>帐号：{{{{{variables['account']}}}}}</td></tr></table>\n")
    s += lines_table(style, columns, "frxDBDataset1", totals)
    s += f'<p class="capitals">金额大写：{{{{{variables["capitals"]}}}}}</p>\n'
    s += ('<table class="sign" width="100%"><tr>'
          f"<td>经办人：{{{{{variables['staff']}}}}}</td><td>财务：</td><td>签收：</td></tr></table>\n")
    return s + TAIL


def money(title, field):
    return col(title, field, "right", field.split("|")[0])


def qty(title, field):
    return col(title, field, "right", field.split("|")[0])


TRADE_LIST = lambda partner, due, paid: [
    col("流水号", "liushuihao"), col("日期", "riqi"), col(partner, "khmc|khbianhao"),
    col("仓库", "ckmc|ckbianhao"), qty("数量", "zshuliang"), money("总金额", "zjine"),
    money(due, "yfjine"), money(paid, "sfjine"), money("欠款", "qkjine"),
    col("经办人", "ywymc|jbywybianhao"), col("备注", "beizhu")]

ORDER_LIST = lambda partner, date2, arrived: [
    col("流水号", "liushuihao"), col("日期", "riqi"), col(date2, "qhriqi"), col(partner, "khmc|khbianhao"),
    qty("数量", "zshuliang"), money("总金额", "zjine"), col("折扣", "zhekou", "right"),
    money("应付金额", "yfjine"), money("已付定金", "sfjine"), col(arrived, "sfdh", "center"),
    col("自定义编号", "zddanjuhao"), col("备注", "beizhu")]

SALES_STAT = [
    col("仓库", "ckmc|ckbianhao"), col(caption("商品名称", "商品名称"), "mingcheng|spbianhao"),
    col("规格", "guige"), col("型号", "xinghao"), col("颜色", "yanse"), col("单价", "danjia", "right"),
    qty("数量", "shuliang"), col("折扣", "zhekou", "right"), money("小计金额", "xjjine"),
    money("毛利", "mltj"), col("客户", "khmc|khbianhao"), col("日期", "xsrq"), col("计算型号", "xh")]

SALES_DETAIL = [
    col("业务员", "ywymc|ywybianhao"), col(caption("商品名称", "商品名称"), "mingcheng|spbianhao"),
    col("规格", "guige"), col("型号", "xinghao"), col("颜色", "yanse"), col("单价", "danjia", "right"),
    qty("数量", "shuliang"), col("折扣", "zhekou", "right"), money("小计金额", "xjjine"),
    money("毛利", "mltj"), col("客户", "khmc|khbianhao"), col("描述", "zdyms"), col("仓库", "ckmc|ckbianhao"),
    col("销售日期", "xsrq"), col("计算规格", "xh"), money("员工提成", "tcje")]

PURCHASE_STAT = [
    col("仓库", "ckmc|ckbianhao"), col(caption("商品名称", "商品名称"), "mingcheng|spbianhao"),
    col("规格", "guige"), col("型号", "xinghao"), col("颜色", "yanse"), col("单价", "jinjia", "right"),
    qty("数量", "shuliang"), col("折扣", "zhekou", "right"), money("小计金额", "xjjine"),
    col("日期", "jhrq"), col("供货商", "khmc|khbianhao"), col("计算型号", "xh")]

PURCHASE_DETAIL = [
    col("业务员", "ywymc|ywybianhao"), col(caption("商品名称", "商品名称"), "mingcheng|spbianhao"),
    col("规格", "guige"), col("型号", "xinghao"), col("颜色", "yanse"), col("单价", "jinjia", "right"),
    qty("数量", "shuliang"), col("折扣", "zhekou", "right"), money("小计金额", "xjjine"),
    col("供货商", "khmc|khbianhao"), col("仓库", "ckmc|ckbianhao"), col("日期", "jhrq"), col("计算规格", "xh")]

GROUP_KEYS = {
    "日期": ("日期", "{date}"),
    "客户": ("{partner}", "khmc|khbianhao"),
    "仓库": ("仓库", "ckmc|ckbianhao"),
    "业务员": ("业务员", "ywymc|ywybianhao"),
}

SUMMARY_KEYS = [("客户名称", "khmc|khbianhao"), ("仓库", "ckmc|ckbianhao"),
                ("商品名称", "mingcheng|spbianhao"), ("业务员", "ywymc|ywybianhao"), ("日期", "rq")]


def templates(style):
    t = {}
    t["进货单"] = document(style, "进货单", "供货商", "jinjia", ("应付金额", "实付金额", "此单欠款"))
    t["提货单"] = document(style, "销售单", "客户", "danjia", ("应收金额", "实收金额", "此单欠款"))
    t["提货退货单"] = document(style, "客户退货单", "客户", "danjia", ("应付金额", "实付金额", "此单欠款"))
    t["进货退货单"] = document(style, "进货退货单", "供货商", "danjia", ("应收金额", "实收金额", "此单欠款"))
    t["客户预定"] = document(style, "客户预定单", "客户", "danjia", ("应付金额", "已付定金", ""),
                          order=True, date2="取货日期")
    t["预定进货单"] = document(style, "预定进货单", "供货商", "danjia", ("应付金额", "已付定金", ""),
                           order=True, date2="到货日期")
    t["调拨单"] = transfer(style)

    t["进货列表"] = listing(style, "进货列表", TRADE_LIST("供货商", "应付金额", "实付金额"), wide=True)
    t["销售列表"] = listing(style, "销售列表", TRADE_LIST("客户", "应收金额", "实收金额"), wide=True)
    t["客户退货列表"] = listing(style, "客户退货列表", TRADE_LIST("客户", "应付金额", "实付金额"), wide=True)
    t["公司退货列表"] = listing(style, "公司退货列表", TRADE_LIST("供货商", "应收金额", "实收金额"), wide=True)
    t["客户预定列表"] = listing(style, "客户预定列表", ORDER_LIST("客户", "取货日期", "是否取货"), wide=True)
    t["公司预定列表"] = listing(style, "公司预定列表", ORDER_LIST("供应商", "到货日期", "是否到货"), wide=True)
    t["调拨单列表列表"] = listing(style, "调拨单列表", [
        col("流水号", "liushuihao"), col("调出仓库", "ck0mc|ckbianhao0"), col("调入仓库", "ck1mc|ckbianhao1"),
        qty("总数量", "zshuliang"), col("经办业务员", "ywymc|jbywybianhao"), col("日期", "riqi"),
        col("备注", "beizhu"), col("自定义单据号", "zddanjuhao")], wide=True)

    t["库存"] = listing(style, "库存清单", [
        col("商品编号", "spbianhao"), col("条形码", "sptiaoxingma"), col("商品名称", "spmingcheng|spbianhao"),
        col("规格", "spguige"), col("型号", "spxinghao"), col("颜色", "spyanse"), col("单位", "spdanwei", "center"),
        col("仓库", "ckmingcheng|ckbianhao"), qty("库存数量", "kcshuliang"), money("库存金额", "kcjine")],
        wide=True, period=False)
    t["库存报警"] = listing(style, "库存报警", [
        col("商品编号", "商品编号"), col("商品名称", "商品名称"), col("商品型号", "商品型号"),
        col("商品颜色", "商品颜色"), col("商品规格", "商品规格"), qty("库存数量", "库存数量"),
        col("库存上限", "库存上限", "right"), col("库存下限", "库存下限", "right"), col("最近供货商", "最近供货商")],
        wide=True, period=False, company=False)

    payment = [col("日期", "riqi"), col("类型", "leixing"), money("金额", "jine"), col("单号", "caozuo"),
               col("备注", "beizhu")]
    names = dict(name="姓名", account="帐号", capitals="兑付金额大写", staff="经办人")
    t["kh客户往来打款"] = voucher(style, "客户往来打款单", "客户", payment, names)
    t["ghs往来打款"] = voucher(style, "供货商往来打款单", "供货商", payment, names)
    other = dict(capitals="dxjine", staff="ywymc")
    t["公司其他收入"] = voucher(style, "其他收入单", None, [
        col("日期", "rq"), col("收入项目", "srxm"), col("单位名称", "gsmc"), money("金额", "jine"),
        col("账户", "zhmc|gscc"), col("备注", "bz")], other)
    t["公司其他支出"] = voucher(style, "其他支出单", None, [
        col("日期", "rq"), col("支出项目", "zcxm"), col("单位名称", "gsmc"), money("金额", "jine"),
        col("账户", "zhmc|gscc"), col("备注", "bz")], other)
    t["公司其他收入列表"] = listing(style, "其他收入列表", [
        col("日期", "rq"), col("收入项目", "srxm"), col("单位名称", "gsmc"), money("金额", "jine"),
        col("经办人", "ywymc|ywybh"), col("账户", "zhmc|gscc"), col("备注", "bz")])
    t["公司其他支出列表"] = listing(style, "其他支出列表", [
        col("日期", "rq"), col("支出项目", "zcxm"), col("单位名称", "gsmc"), money("金额", "jine"),
        col("经办人", "ywymc|ywybh"), col("账户", "zhmc|gscc"), col("备注", "bz")])

    stats = [("统计天月销售", "实际销售报表", SALES_STAT, "客户", "xsrq"),
             ("复件统计天月销售", "销售明细报表", SALES_DETAIL, "客户", "xsrq"),
             ("统计天月进货", "实际进货报表", PURCHASE_STAT, "供货商", "jhrq"),
             ("复件统计天月进货", "进货明细报表", PURCHASE_DETAIL, "供货商", "jhrq")]
    for name, title, columns, partner, date in stats:
        t[name] = listing(style, title, columns, wide=True)
        for variant, (gtitle, keys) in GROUP_KEYS.items():
            gtitle = gtitle.format(partner=partner)
            keys = keys.format(date=date)
            t[f"{name}({variant})"] = listing(style, f"{title}（按{gtitle}）", columns, wide=True,
                                              group=(gtitle, keys))
    for i, (title, keys) in enumerate(SUMMARY_KEYS):
        columns = [col(title, keys), qty("数量", "数量"), money("金额", "金额"), money("毛利", "毛利")]
        t[f"销售统计qry{i}"] = listing(style, f"销售汇总（按{title.replace('名称', '')}）", columns,
                                     dataset=f"frxDBDataset{i}")
    t["公司时段报表"] = listing(style, "公司时段报表", [
        col("商品名称", "mingcheng|cpbh"), qty("进货数量", "进货"), money("进货金额", "进货金额"),
        qty("公司退货数量", "公司退货"), money("公司退货金额", "退货金额"), qty("销售数量", "销售"),
        money("销售金额", "销售金额"), qty("客户退货数量", "客户退货"), money("客户退货金额", "客户退货金额"),
        qty("库存数量", "库存")], wide=True)
    return t


def write(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".fr3"), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def make_zip(folder, path):
    # Fixed dates and modes so that the archives only change when their templates do.
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name in sorted(os.listdir(folder)):
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as f:
                z.writestr(info, f.read())


def main():
    archives = {"A4纸张": "A4", "连续纸": "continuous", "单据样式": "document"}
    for archive, style in archives.items():
        folder = os.path.join(STYLES, archive)
        shutil.rmtree(folder, ignore_errors=True)
        for name, text in templates(style).items():
            write(folder, name, text)
            if style == "A4":
                write(REPORT, name, text)
        make_zip(folder, os.path.join(REPORT, archive + ".zip"))
    folder = os.path.join(STYLES, "小票销售")
    shutil.rmtree(folder, ignore_errors=True)
    write(folder, "提货单", receipt_sale())
    make_zip(folder, os.path.join(REPORT, "小票销售.zip"))


if __name__ == "__main__":
    main()
