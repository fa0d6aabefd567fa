#!/usr/bin/python3
"""Exports a deck with the program's own command line, with no display, and reads every file
back with independent readers from Debian: vobject for the vCards, the csv module for CSV.

    readback.py VELLUMAR
"""
import csv
import os
import subprocess
import sys
import tempfile

import vobject

# (card text in Windows-1252 as the deck holds it; FN; TELs as (value, types); EMAILs;
# ADR as (street, city, region, code, country) or None)
CARDS = [
    ("Baker, Ann\r\n12 Long Road\r\nSpringfield, IL 62704\r\nHome: (555) 123-4567\r\n"
     "Work\t555-0101 x12\r\nann.baker@example.com\r\n",
     "Baker, Ann", [("(555) 123-4567", {"home"}), ("555-0101 x12", {"work"})],
     ["ann.baker@example.com"], ("12 Long Road", "Springfield", "IL", "62704", "")),
    ("M\u00fcller, J\u00fcrgen\r\nHauptstra\u00dfe 1\r\n10115 Berlin\r\nGermany\r\n"
     "Mobile: +49 170 1234567\r\nHome Fax 030 123456\r\n",
     "M\u00fcller, J\u00fcrgen", [("+49 170 1234567", {"cell"}), ("030 123456", {"home", "fax"})],
     [], ("Hauptstra\u00dfe 1", "Berlin", "", "10115", "Germany")),
    ("Acme Plumbing; \"24 hours\", \\ back\r\nFax 555-0198\r\nbob@acme.example\r\n"
     "Price 12\u20ac\r\n",
     "Acme Plumbing; \"24 hours\", \\ back", [("555-0198", {"fax"})], ["bob@acme.example"],
     None),
    ("Only a name\r\n", "Only a name", [], [], None),
    ("Smith\r\nFlat 2, 10 High St\r\nLondon SW1A 1AA\r\n", "Smith", [], [],
     ("Flat 2, 10 High St\nLondon SW1A 1AA", "", "", "", "")),
]

failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def writedeck(path):
    with open(path, "wb") as f:
        for card, *_ in CARDS:
            text = card.encode("cp1252")
            f.write((len(text) + 1).to_bytes(2, "little") + text + b"\0")


def export(vellumar, folder, name, *extra):
    # No display of any kind: the command line needs none.
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    ran = subprocess.run([vellumar, "--export", name, *extra], cwd=folder, env=env,
                         capture_output=True, text=True, timeout=60)
    check(f"{name}: exit status ({ran.stderr.strip()})", ran.returncode, 0)
    return os.path.join(folder, name)


def types(prop):
    return {t.lower() for t in prop.params.get("TYPE", []) for t in t.split(",")} - {"internet"}


def readvcards(path, version):
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    check(f"{path}: CR LF line ends", "\n" in text.replace("\r\n", ""), False)
    check(f"{path}: no line over 75 bytes",
          max(len(line.encode()) for line in text.split("\r\n")) <= 75, True)
    found = list(vobject.readComponents(text))
    check(f"{path}: contacts", len(found), len(CARDS))
    byname = {c.fn.value: c for c in found}
    uids = {c.uid.value for c in found}
    check(f"{path}: distinct UIDs", len(uids), len(CARDS))
    for card, fn, tels, emails, adr in CARDS:
        c = byname.get(fn)
        if c is None:
            failures.append(f"{path}: no contact {fn!r}; there are {sorted(byname)}")
            continue
        check(f"{path} {fn}: VERSION", c.version.value, version)
        check(f"{path} {fn}: TEL", [(t.value, types(t)) for t in c.contents.get("tel", [])], tels)
        check(f"{path} {fn}: EMAIL", [e.value for e in c.contents.get("email", [])], emails)
        got = [(a.value.street, a.value.city, a.value.region, a.value.code, a.value.country)
               for a in c.contents.get("adr", [])]
        check(f"{path} {fn}: ADR", got, [adr] if adr else [])
        check(f"{path} {fn}: NOTE", c.note.value, card.rstrip("\r\n").replace("\r\n", "\n"))
        if fn.startswith("Baker") or fn.startswith("M\u00fcller"):
            family, given = fn.split(", ")
            check(f"{path} {fn}: N", (c.n.value.family, c.n.value.given), (family, given))


def readcsv(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.DictReader(f))
    check(f"{path}: rows", len(rows), len(CARDS))
    byname = {r["Name"]: r for r in rows}
    for card, fn, tels, emails, adr in CARDS:
        r = byname.get(fn)
        if r is None:
            failures.append(f"{path}: no row {fn!r}")
            continue
        check(f"{path} {fn}: the card, exactly", r["Vellumar Card"], card)
        phones = [r[f"Phone {k} - Value"] for k in (1, 2) if r[f"Phone {k} - Value"]]
        check(f"{path} {fn}: phones", phones, [t for t, _ in tels])
        mails = [r[f"E-mail {k} - Value"] for k in (1,) if r[f"E-mail {k} - Value"]]
        check(f"{path} {fn}: e-mail", mails, emails)
        got = tuple(r[f"Address 1 - {p}"]
                    for p in ("Street", "City", "Region", "Postal Code", "Country"))
        check(f"{path} {fn}: address", got, adr or ("", "", "", "", ""))


def main():
    vellumar = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        writedeck(os.path.join(folder, "vellumar.db"))
        readvcards(export(vellumar, folder, "deck.vcf"), "3.0")
        readvcards(export(vellumar, folder, "deck4.vcf", "--format", "vcard4"), "4.0")
        readcsv(export(vellumar, folder, "deck.csv"))
    for f in failures:
        print(f)
    print(f"{'FAILED' if failures else 'passed'}: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
