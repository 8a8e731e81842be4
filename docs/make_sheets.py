#!/usr/bin/env python3
"""Writes a one-page sheet for the students for every experiment of the guide.

    python3 docs/make_sheets.py              writes docs/sheets/NAME.html and
                                             their list, docs/sheets/index.html
    python3 docs/make_sheets.py --check DIR  writes them into DIR and fails
                                             when docs/sheets/ differs

Made from the guide's own sources: the key script docs/experiments/NAME.keys
gives the menu box, the values to type, the pauses and the keys to press;
docs/teaching.md gives the experiment's heading and its questions (without
the answers, which stay in the guide). Pandoc turns each sheet into a
standalone HTML page laid out for one printed A4 page (docs/sheets/sheet.css).
The check compares the HTML pandoc makes today with the committed pages, so
it expects the pandoc of tools/install-deps.sh. Ends with the plain line
'N passed, N failed'.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXPERIMENTS = os.path.join(HERE, "experiments")
SHEETS = os.path.join(HERE, "sheets")
GUIDE = os.path.join(HERE, "teaching.md")

# The menu's boxes and each dialog's fields in screen order, with the values
# a dialog holds when the program starts.
PROCESSES = {
    1: ("Free Movement", [("Choose Space Resolution", "1"), ("Choose Energy", "36"), ("Choose Width", "2")]),
    2: ("Diffraction", [("Choose Space Resolution", "1"), ("Choose Width", "1.5"), ("Choose Distance", "5"),
                        ("Choose Energy", "10")]),
    3: ("Harmonic Oscillator", [("Choose Space Resolution", "1"), ("Choose Energy", "36"), ("Choose Width", "2"),
                                ("Choose Form", "1"), ("Choose Anharmonism", "0")]),
    4: ("Rectangular potential", [("Choose Space Resolution", "1"), ("Choose Energy", "36"), ("Choose Width", "2"),
                                  ("Choose Potential Width", "3"), ("Choose Potential Depth", "40")]),
    5: ("Constant forced motion", [("Choose Space Resolution", "1"), ("Choose Energy", "5"), ("Choose Width", "2"),
                                   ("Choose Potential Depth", "40")]),
    6: ("Bound State Decay", [("Choose Space Resolution", "2"), ("Choose Potential Height", "15"),
                              ("Choose Width", "1.5"), ("Choose Energy", "1")]),
    7: ("Resonance Tunnelling", [("Choose Space Resolution", "2"), ("Choose Energy", "40"), ("Choose Width", "2"),
                                 ("Choose Potential Height", "50"), ("Choose Quantum Energy", "10")]),
    8: ("Step potential", [("Choose Space Resolution", "1"), ("Choose Energy", "40"), ("Choose Width", "2"),
                           ("Choose Potential Height", "30")]),
}
# What to write down at every pause, besides the time: the read-outs of the
# process's pause line, or what only the picture shows.
READOUTS = {
    1: ["Current width (A)"],
    2: ["Distance (A)", "where the bright fringes are (A, off the axis)"],
    3: ["width on the read-out (A)", "packet's peak and red dot (A, off the axis)"],
    4: ["Reflectivity", "Transmissivity"],
    5: ["packet's peak and red dot (A, off the axis)"],
    6: ["Decay probability"],
    7: ["Reflectivity", "Transmissivity"],
    8: ["Reflectivity", "Transmissivity"],
}
# The experiments that read the numbers panel (the window's Tab, the
# browser's "Numbers" button, neither of which a key script presses): what
# to write down from it at every pause, in place of the process's read-outs.
PANEL = {
    "uncertainty": ["Δx (Å)", "Δp (1/Å)", "Δx·Δp"],
    "ehrenfest": ["⟨x⟩ (Å, panel)", "red dot (Å, off the axis)"],
    "barrier-spread": ["Reflectivity", "Transmissivity", "⟨E⟩ ± ΔE (eV, panel)"],
}
# What the picture hides unless the student zooms (F4) while paused.
ZOOM = {
    "barrier-tunnel": "the small transmitted packet on the right",
    "barrier-spread": "the small reflected packet on the left",
    "decay": "the faint wave that leaks out to the right",
}
# Above this many frames the starting pace makes the run too long for a lesson.
LONG_RUN = 1000
PANEL_STEP = ("Press Tab (in the browser: the Numbers button) to show the numbers panel beside the plot, and "
              "keep it open.")
# The diffraction process advances twice the time per frame of the others.
FRAME_NS = {2: 8.6634970301e-9}
DEFAULT_FRAME_NS = 4.33174851505e-9
VIEW_KEYS = {
    "F4": "Press F4: the curve is zoomed (F4 again undoes it).",
    "F5": "Press F5: the history view, every frame of the run one behind the other (F2 goes back).",
    "F6": "Press F6: the time plot, ln P against time (F2 goes back).",
    "Tab": "Press Tab (in the browser: the Numbers button): the numbers panel beside the plot.",
}
SPECTRA = ["of the whole area", "of the left part", "of the central part", "of the right part"]


def tokens(script):
    return re.findall(r'"[^"]*"|\S+', script)


def dialog(words):
    """The process and the value of every field after the menu and the dialog's keys;
    a pace the script sets before the title goes with the run's keys."""
    lead = []
    while words and words[0].startswith("pace:"):
        lead, words = lead + words[:1], words[1:]
    assert words[0] == "Space", "a script starts at the title screen"
    i, process = 1, 1
    while words[i] == "Down":
        process, i = process + 1, i + 1
    assert words[i] == "Enter"
    i += 1
    fields = [[name, value, False] for name, value in PROCESSES[process][1]]
    field = 0
    while i < len(words) and not words[i].startswith("wait:"):
        word = words[i]
        if word.startswith('"'):
            fields[field][1:] = [word.strip('"'), True]
        elif word == "Down":
            field += 1
        elif word == "Up":
            field -= 1
        i += 1
    return process, fields, lead + words[i:]


def frame_time(process, frame):
    """As the screen writes it: three exponent digits (1.78e-007)."""
    mantissa, exponent = ("%.2e" % (frame * FRAME_NS.get(process, DEFAULT_FRAME_NS))).split("e")
    return f"{mantissa}e{exponent[0]}{int(exponent[1:]):03d}"


def steps(process, words):
    """The run's keys as what a student does and sees, and the pauses to note."""
    out, pauses = [], []
    frame, paused, resumed, spectrum = 0, False, 0, -1
    i = 0
    while i < len(words):
        word = words[i]
        following = words[i + 1] if i + 1 < len(words) else ""
        if word.startswith("wait:"):
            frames = int(word[5:])
            if following == "F1":
                # A resumed run first ends the step it was paused in: one frame more.
                frame += frames + resumed
                paused, resumed = True, 0
                out.append(f"When the time reads {frame_time(process, frame)} ns (frame {frame}), press F1 to "
                           "pause. Write down the numbers below.")
                pauses.append(frame)
                i += 2
                continue
            if following == "":
                out.append("Watch the rest of the run.")
            else:
                out.append("Let the run go on until it stops by itself (\"Program terminated\"). Write down "
                           "the numbers below.")
                pauses.append(None)
        elif word == "F1" and paused:
            paused, resumed, spectrum = False, 1, -1
            out.append("Press F1 to go on.")
        elif word == "F9":
            spectrum = (spectrum + 1) % len(SPECTRA)
            out.append(f"Press F9: the momentum spectrum {SPECTRA[spectrum]}.")
        elif word in VIEW_KEYS:
            out.append(VIEW_KEYS[word])
        elif word.startswith("pace:"):
            pace = "480" if word == "pace:max" else word[5:]
            out.append(f"The link runs at {pace} frames per second; typing by hand, press PageUp until the "
                       f"window says {pace} frames/s.")
        i += 1
    return out, pauses


def guide_section(process, name):
    """The heading of the guide's section and its questions for this
    experiment, without their answers. A question marked
    <!-- sheets: NAME … --> belongs to those experiments only."""
    with open(GUIDE, encoding="utf-8") as f:
        text = f.read()
    start = re.search(r"^## %d (.+)$" % process, text, re.M)
    end = text.find("\n---", start.end())
    questions = []
    for item in re.split(r"^(?=\d+\. \*)", text[start.end():end], flags=re.M)[1:]:
        marker = re.search(r"<!-- sheets: ([^>]*) -->", item)
        if marker and name not in marker.group(1).split():
            continue
        question = re.match(r"\d+\. \*(.+?)\*", item, re.S).group(1)
        questions.append(" ".join(question.split()))
    return start.group(1), questions


def sheet(name, script):
    process, fields, run = dialog(tokens(script))
    heading, questions = guide_section(process, name)
    todo, pauses = steps(process, run)
    if name in PANEL:
        todo.insert(0, PANEL_STEP)
    last = max((f for f in pauses if f), default=0)
    # A script that sets its own pace says so in its steps instead.
    if last > LONG_RUN and not any(word.startswith("pace:") for word in run):
        todo.insert(0, f"Press PageUp a few times to raise the pace: at 15 frames per second the {last} frames "
                       f"take about {round(last / 15 / 60)} minutes, at 480 about {round(last / 480)} seconds.")
    if name in ZOOM:
        todo.append(f"At a pause, press F4 to zoom the curve and see {ZOOM[name]} (F4 again undoes it).")
    box = PROCESSES[process][0]
    lines = [f"# {heading}", "", f"*Experiment {name}*", "", "## Start", "",
             f"In the menu, go to the box \"{box}\" with the arrow keys and press Enter. Type these values "
             "(↑ ↓ choose a field; type the value, then take it with Enter or an arrow key). The link your "
             "teacher gives you for the browser types them and makes the pauses for you.", "",
             "| Field | Value |", "|---|---|"]
    for field, value, typed in fields:
        lines.append(f"| {field} | **{value}** |" if typed else f"| {field} | {value} (leave it) |")
    lines += ["", "Press Enter to start the run. The window starts at 15 frames per second; PageUp makes it "
              "faster, PageDown slower.", "", "## What to do and what to look at", ""]
    lines += [f"{n}. {s}" for n, s in enumerate(todo, 1)]
    columns = ["frame", "Time (ns)"] + PANEL.get(name, READOUTS[process])
    lines += ["", "| " + " | ".join(columns) + " |", "|" + "---|" * len(columns)]
    for frame in pauses:
        lines.append("| " + (str(frame) if frame else "end") + " |" + " |" * (len(columns) - 1))
    lines += ["", "## Questions", ""]
    lines += [f"{n}. {q}" for n, q in enumerate(questions, 1)]
    return heading, "\n".join(lines) + "\n"


def render(markdown, title, css, out_path):
    if shutil.which("pandoc") is None:
        sys.exit("make_sheets.py: pandoc not found (tools/install-deps.sh installs it)")
    with tempfile.TemporaryDirectory() as d:
        header = os.path.join(d, "style.html")
        with open(header, "w", encoding="utf-8") as f:
            f.write("<style>\n" + css + "</style>\n")
        subprocess.run(["pandoc", "--from", "markdown", "--to", "html5", "--standalone", "--metadata",
                        f"pagetitle={title}", "--include-in-header", header, "--output", out_path + ".part"],
                       input=markdown.encode(), check=True)
    os.replace(out_path + ".part", out_path)


def make(folder):
    with open(os.path.join(SHEETS, "sheet.css"), encoding="utf-8") as f:
        css = f.read()
    os.makedirs(folder, exist_ok=True)
    made, listed = [], []
    for file in sorted(os.listdir(EXPERIMENTS)):
        if file.endswith(".keys"):
            name = file[: -len(".keys")]
            with open(os.path.join(EXPERIMENTS, file), encoding="utf-8") as f:
                heading, markdown = sheet(name, f.read())
            render(markdown, f"{name}: {heading}", css, os.path.join(folder, name + ".html"))
            made.append(name + ".html")
            listed.append(f"- [{name}]({name}.html): {heading}")
    index = ["# Sheets for the students", "",
             "One page per experiment of the teacher's guide, to print: the values to type, where to pause "
             "and what to write down, and the questions.", ""] + listed
    render("\n".join(index) + "\n", "Sheets for the students", css, os.path.join(folder, "index.html"))
    return made + ["index.html"]


def main():
    if "--check" not in sys.argv:
        make(SHEETS)
        return 0
    folder = os.path.abspath(sys.argv[sys.argv.index("--check") + 1])
    made = make(folder)
    committed = sorted(f for f in os.listdir(SHEETS) if f.endswith(".html"))
    passed = failed = 0
    for name in sorted(set(made) | set(committed)):
        try:
            with open(os.path.join(folder, name), "rb") as a, open(os.path.join(SHEETS, name), "rb") as b:
                same = a.read() == b.read()
        except OSError:
            same = False
        passed, failed = passed + same, failed + (not same)
        print(f"docs/sheets/{name}" + ("" if same else ": FAILED, not what the sources give today "
                                       "(run python3 docs/make_sheets.py)"))
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
