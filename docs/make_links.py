#!/usr/bin/env python3
"""Writes the guide's table of browser links, one per experiment and grid.

    python3 docs/make_links.py           rewrites the table in docs/teaching.md
    python3 docs/make_links.py --check   exits 1 when the table is not what the
                                         scripts give today

Each link opens ondulor.html (relative: put the guide's links beside the page)
with ?grid= and the experiment's key script as ?keys=, URL-encoded; the page
passes over the scripts' snap: tokens and follows their pace: tokens (the
decay's script sets a pace that lets a lesson see its 8000 frames in about a
minute).
"""
import os
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
GUIDE = os.path.join(HERE, "teaching.md")
EXPERIMENTS = os.path.join(HERE, "experiments")
BEGIN = "<!-- browser links: made by docs/make_links.py -->"
END = "<!-- end of browser links -->"


def link(grid, script):
    query = [("grid", grid), ("keys", script)]
    return "ondulor.html?" + "&".join(k + "=" + urllib.parse.quote(v, safe="") for k, v in query)


def table():
    rows = ["| experiment | described grid | fine grid |", "|---|---|---|"]
    for file in sorted(os.listdir(EXPERIMENTS)):
        if not file.endswith(".keys"):
            continue
        name = file[: -len(".keys")]
        with open(os.path.join(EXPERIMENTS, file), encoding="utf-8") as f:
            script = " ".join(f.read().split())
        rows.append("| %s | [open](%s) | [open](%s) |" % (name, link("described", script),
                                                        link("fine", script)))
    return "\n".join(rows)


def main():
    with open(GUIDE, encoding="utf-8") as f:
        text = f.read()
    start, end = text.find(BEGIN), text.find(END)
    if start < 0 or end < start:
        sys.exit("docs/teaching.md has no place for the links (%s … %s)" % (BEGIN, END))
    made = text[: start + len(BEGIN)] + "\n" + table() + "\n" + text[end:]
    if "--check" in sys.argv:
        if made != text:
            sys.exit("docs/teaching.md's browser links are not those of the scripts: run docs/make_links.py")
        return
    if made != text:
        tmp = GUIDE + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(made)
        os.replace(tmp, GUIDE)


if __name__ == "__main__":
    main()
