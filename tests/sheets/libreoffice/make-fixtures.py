#!/usr/bin/env python3
"""Writes the sheets of this folder as flat OpenDocument files and has LibreOffice Calc save them
as .xlsx and .xls, the way a shop owner's copy would. Not part of the build or the tests, which
only read the committed results; run it again (needs soffice) after changing the rows here.

  python3 make-fixtures.py
"""
import subprocess, sys, pathlib, shutil, tempfile
from xml.sax.saxutils import escape

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:number-style style:name="Ngroup"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
 <number:number-style style:name="Nsci"><number:scientific-number number:decimal-places="2" number:min-integer-digits="1" number:min-exponent-digits="2"/></number:number-style>
 <number:date-style style:name="Dcn" number:language="zh" number:country="CN"><number:year number:style="long"/><number:text>年</number:text><number:month/><number:text>月</number:text><number:day/><number:text>日</number:text></number:date-style>
 <number:date-style style:name="Dslash"><number:year number:style="long"/><number:text>/</number:text><number:month/><number:text>/</number:text><number:day/></number:date-style>
 <number:text-style style:name="Ttext"><number:text-content/></number:text-style>
 <style:style style:name="group" style:family="table-cell" style:data-style-name="Ngroup"/>
 <style:style style:name="sci" style:family="table-cell" style:data-style-name="Nsci"/>
 <style:style style:name="cn" style:family="table-cell" style:data-style-name="Dcn"/>
 <style:style style:name="slash" style:family="table-cell" style:data-style-name="Dslash"/>
 <style:style style:name="text" style:family="table-cell" style:data-style-name="Ttext"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Sheet1">
"""
TAIL = "</table:table></office:spreadsheet></office:body></office:document>\n"

# A cell: str -> text; int/float -> number (General); (value, style) -> number or date in a style.
def cell(v):
    if v is None:
        return "<table:table-cell/>"
    style = ""
    if isinstance(v, tuple):
        v, s = v
        style = f' table:style-name="{s}"'
        if s in ("cn", "slash"):
            return f'<table:table-cell{style} office:value-type="date" office:date-value="{v}"><text:p>{v}</text:p></table:table-cell>'
        if s == "text":
            return f'<table:table-cell{style} office:value-type="string"><text:p>{escape(v)}</text:p></table:table-cell>'
    if isinstance(v, str):
        return f'<table:table-cell office:value-type="string"><text:p>{escape(v)}</text:p></table:table-cell>'
    return f'<table:table-cell{style} office:value-type="float" office:value="{v}"><text:p>{v}</text:p></table:table-cell>'

SHEETS = {
    "商品资料": [
        ["类别", "编码", "商品名称", "单位", "采购单价", "销售单价", "库存数量", "库存单价", "库存金额",
         "数量提成", "金额提成", "积分基数", "商品描述", "备注", "打折标记"],
        ["饮料", 6901234567890, "可口可乐 500毫升", "瓶", 44.07, (52.5, "group"), 120, 44.07, (5288.4, "group"),
         0.1, 0, 1, "碳酸饮料，冷藏", ("2024-01-02", "cn"), "0"],
        ["零食", ("0012345678905", "text"), "小店薯片（原味）", "袋", (3.3, "sci"), 4.5, 0.25, 3.3, 0.825,
         0, 0.05, 1, "膨化食品", ("2024-12-31", "slash"), "1"],
    ],
    "会员资料": [
        ["会员卡号", "会员姓名", "性别", "会员等级", "会员折扣", "总积分", "总消费", "证件编码", "邮政编码",
         "出生日期", "联系方式", "联系地址", "备注", "开卡日期", "可用标记"],
        [8001, "张三", "男", "普通会员", 0.95, 120, (3456.78, "group"), None, 100000,
         ("1981-02-05", "slash"), 13800138000, "北京市朝阳区", None, ("2024-01-02", "cn"), "1"],
    ],
}

here = pathlib.Path(__file__).resolve().parent
with tempfile.TemporaryDirectory() as tmp:
    for name, rows in SHEETS.items():
        body = "".join("<table:table-row>" + "".join(cell(v) for v in r) + "</table:table-row>\n" for r in rows)
        src = pathlib.Path(tmp) / f"{name}.fods"
        src.write_text(HEAD + body + TAIL, encoding="utf-8")
        for fmt, filt in (("xlsx", "xlsx"), ("xls", "xls:MS Excel 97")):
            subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{tmp}/profile",
                            "--convert-to", filt, "--outdir", tmp, str(src)], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.copy(pathlib.Path(tmp) / f"{name}.{fmt}", here / f"{name}.{fmt}")
print("written:", ", ".join(sorted(p.name for p in here.glob("*.xls*"))))
