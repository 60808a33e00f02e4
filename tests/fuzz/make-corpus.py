#!/usr/bin/env python3
"""Writes the seed corpora of the state fuzzers next to this script: into corpus/,
states as the plug-in saves them and the inputs that its loader must refuse; into
component-corpus/, component streams as a host hands them over (the plug-in's state
and the wrapper's trailer) with valid and crafted trailers."""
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



def compressed_int(value):
    """OutputStream::writeCompressedInt: a byte count (sign in its top bit), then the bytes."""
    magnitude = abs(value).to_bytes(4, "little").rstrip(b"\0")
    return bytes([len(magnitude) | (0x80 if value < 0 else 0)]) + magnitude


PRIVATE_ID = b"JUCEPrivateData"
TRAILER_FRAMING = 8 + 8 + len(PRIVATE_ID)  # the zero field, the size field, the identifier
TRUE, FALSE, ARRAY = b"\x02", b"\x03", b"\x07"  # var type markers


def var(marker, payload=b""):
    return compressed_int(1 + len(payload)) + marker + payload


def tree(type_name, properties=(), children=(), count=None, child_count=None):
    """ValueTree::writeToStream: type, properties (name and var), children."""
    data = type_name + b"\0" + compressed_int(len(properties) if count is None else count)
    data += b"".join(name + b"\0" + value for name, value in properties)
    return data + compressed_int(len(children) if child_count is None else child_count) + b"".join(children)


def trailer(private_data, stored_size=None):
    """The wrapper's trailer: a zero field, the private data, its size, the identifier."""
    size = len(private_data) if stored_size is None else stored_size
    return bytes(8) + private_data + struct.pack("<Q", size) + PRIVATE_ID


def nested_arrays(depth):
    inner = compressed_int(0)
    for _ in range(depth):
        inner = var(ARRAY, compressed_int(1) + inner)
    return inner


bypass_off = tree(PRIVATE_ID, [(b"Bypass", var(FALSE))])
bypass_on = tree(PRIVATE_ID, [(b"Bypass", var(TRUE))])
fresh = blob(state())
moved_blob = blob(state(attributes=' visualiserRange="24.0"', values=moved))
whole = len(fresh) + len(trailer(bypass_on))
chain = b"".join(b"a\0" + compressed_int(0) + compressed_int(1) for _ in range(300))
values = [(b"int", var(b"\x01", struct.pack("<i", -5))), (b"int64", var(b"\x06", struct.pack("<q", 1 << 40))),
          (b"double", var(b"\x04", struct.pack("<d", 0.5))), (b"text", var(b"\x05", b"abc\0")),
          (b"binary", var(b"\x08", b"\x01\x02")), (b"list", var(ARRAY, compressed_int(2) + var(TRUE) + var(FALSE))),
          (b"undefined", var(b"\x09")), (b"Bypass", var(TRUE))]

component_seeds = {
    "new-instance": fresh + trailer(bypass_off),
    "bypassed": fresh + trailer(bypass_on),
    "all-values": moved_blob + trailer(bypass_on),
    "no-trailer": moved_blob,
    "empty-private-data": fresh + trailer(b""),
    "size-zero": fresh + trailer(bypass_on, stored_size=0),
    "one-byte-more-than-fits": fresh + trailer(bypass_on, stored_size=whole - TRAILER_FRAMING + 1),
    "whole-size": fresh + trailer(bypass_on, stored_size=whole),
    "size-2-32-plus-100": fresh + trailer(bypass_on, stored_size=(1 << 32) + 100),
    "size-2-63": fresh + trailer(bypass_on, stored_size=1 << 63),
    "size-2-64-minus-1": fresh + trailer(bypass_on, stored_size=(1 << 64) - 1),
    "truncated-identifier": (fresh + trailer(bypass_on))[:-1],
    "identifier-lead-byte": (fresh + trailer(bypass_on))[:-1] + b"\xf4",
    "only-size-and-identifier": bytes(8) + PRIVATE_ID,
    "property-count-past-data": fresh + trailer(PRIVATE_ID + b"\0" + compressed_int(0x7fffffff) + b"Bypass\0" + var(TRUE)),
    "child-count-past-data": fresh + trailer(tree(PRIVATE_ID, [(b"Bypass", var(TRUE))], [tree(b"a")], child_count=0x7fffffff)),
    "array-size-past-data": fresh + trailer(PRIVATE_ID + b"\0" + compressed_int(1) + b"x\0" + compressed_int(2) + ARRAY
                                            + compressed_int(0x7fffffff)),
    "children-nested-300": fresh + trailer(PRIVATE_ID + b"\0" + compressed_int(0) + compressed_int(1) + chain + tree(b"a")),
    "arrays-nested-300": fresh + trailer(tree(PRIVATE_ID, [(b"Bypass", var(TRUE)), (b"x", nested_arrays(300))])),
    "private-data-of-all-types": fresh + trailer(tree(PRIVATE_ID, values, [tree(b"child", [(b"n", var(TRUE))])])),
    "empty": b"",
}

folder = pathlib.Path(__file__).resolve().parent
for corpus_name, corpus_seeds in (("corpus", seeds), ("component-corpus", component_seeds)):
    corpus = folder / corpus_name
    corpus.mkdir(exist_ok=True)
    for name, data in corpus_seeds.items():
        (corpus / name).write_bytes(data)
