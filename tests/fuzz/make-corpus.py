#!/usr/bin/env python3
"""Writes the seed corpus of the state fuzzer into corpus/ next to this script:
states as the plug-in saves them and the inputs that its loader must refuse."""
import pathlib
import struct

MAGIC = 0x21324356  # "VC2!"
HEADER = '<?xml version="1.0" encoding="UTF-8"?> '
IDS = ["attack", "inputGain", "kneeWidth", "levelDetect", "makeUpGain", "ratio", "release", "threshold"]


def blob(text, magic=MAGIC, length=None, zero=True):
    data = text.encode("utf-8") if isinstance(text, str) else text
    return struct.pack("<Ii", magic, len(data) if length is None else length) + data + (b"\0" if zero else b"")


def state(tag="BrevakParams", attributes=' visualiserRange="12.0"', values=None):
    values = values or {}
    children = "".join(
        f'<PARAM id="{i}" value="{values[i]}"/>' if i in values else f'<PARAM id="{i}"/>' for i in IDS)
    return f"{HEADER}<{tag}{attributes}>{children}</{tag}>"


moved = {"attack": "20.5", "inputGain": "-6.0", "kneeWidth": "3.0", "levelDetect": "0.0",
         "makeUpGain": "4.5", "ratio": "8.0", "release": "120.0", "threshold": "-42.0"}
nested = HEADER + '<BrevakParams visualiserRange="6.0">' + "<a>" * 65 + "</a>" * 65 + "</BrevakParams>"

seeds = {
    "new-instance": blob(state()),
    "all-values": blob(state(attributes=' visualiserRange="24.0"', values=moved)),
    "some-values": blob(state(values={"ratio": "4.0", "threshold": "-20.0"})),
    "multi-line": blob('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<BrevakParams visualiserRange="6.0">\r\n'
                       '  <PARAM id="ratio" value="4.0"/>\r\n</BrevakParams>\r\n'),
    "tag-case": blob(state(tag="brevakparams")),
    "no-range": blob(state(attributes="")),
    "other-root": blob(state(tag="OtherParams", attributes="")),
    "other-root-with-range": blob(state(tag="OtherParams", attributes=' visualiserRange="30.0"')),
    "range-nan": blob(state(attributes=' visualiserRange="nan"')),
    "range-text": blob(state(attributes=' visualiserRange="abc"')),
    "range-huge": blob(state(attributes=' visualiserRange="1e30"')),
    "value-nan": blob(state(values={"attack": "nan", "ratio": "inf"})),
    "empty": b"",
    "eight-bytes": struct.pack("<Ii", MAGIC, 1),
    "wrong-magic": blob(state(), magic=0x21324357),
    "length-zero": blob(state(), length=0),
    "length-negative": blob(state(), length=-1),
    "not-xml": blob("this is no XML"),
    "length-beyond-data": blob(state(), length=1 << 20, zero=False),
    "length-cuts-text": blob(state(), length=60),
    "with-trailer": blob(state()) + bytes(8) + b"VC2!JUCEPrivateData",
    "nested-too-deep": blob(nested),
    "doctype-entity": blob('<!DOCTYPE x [<!ENTITY x "y"> <!ENTITY a "abcd&a;">]><BrevakParams>&a;</BrevakParams>'),
    "cut-utf8": blob(b'<BrevakParams visualiserRange="\xf1', zero=False),
    "open-ampersand": blob("<BrevakParams>" + "&" * 64 + "</BrevakParams>"),
    "references": blob(state(attributes=' visualiserRange="&#54;&#x2e;0" note="&lt;&amp;&gt;"')),
    "instruction-in-content": blob("<BrevakParams><?x?>a</BrevakParams>"),
    "reference-with-elements": blob("<BrevakParams>&<a>&&&;</BrevakParams>"),
    # Well-formed oddities that load.
    "comment-ampersand": blob(state().replace("<BrevakParams", "<!-- a & b --><BrevakParams").replace("<PARAM", "<!-- & --><PARAM", 1)),
    "cdata-ampersand": blob(state().replace("</BrevakParams>", "<![CDATA[ a & b < c ]]></BrevakParams>")),
    "doctype-plain": blob(state().replace(HEADER, HEADER + "<!DOCTYPE BrevakParams [<!ELEMENT BrevakParams ANY>]>")),
    "siblings-with-end-tags": blob(state().replace("</BrevakParams>", '<PARAM id="unused"></PARAM>' * 100 + "</BrevakParams>")),
    "attribute-gt": blob(state(attributes=' visualiserRange="6.0" note="' + ">" * 100 + '/>"')),
    # More that the loader must refuse.
    "hex-reference-at-end": blob('<BrevakParams visualiserRange="&#x', zero=False),
    "doctype-undeclared-entity": blob('<!DOCTYPE BrevakParams><BrevakParams visualiserRange="&six;"/>'),
    "cut-utf8-before-comment": blob(b'<BrevakParams>\xf1<!--<?x?>a--></BrevakParams>'),
}

corpus = pathlib.Path(__file__).resolve().parent / "corpus"
corpus.mkdir(exist_ok=True)
for name, data in seeds.items():
    (corpus / name).write_bytes(data)
