"""The program run headless with a key script on a grid, for the physics
checks and the guide's generators: the rows of its data trace, each a
dictionary by column name. A run that fails raises, with what it said."""

import csv
import os
import subprocess
import tempfile


def traced_run(program, grid, script):
    with tempfile.TemporaryDirectory() as d:
        out = subprocess.run([program, "--headless", "--grid", grid, "--trace", "t.csv", "--keys", script], cwd=d,
                             capture_output=True, text=True, timeout=900)
        if out.returncode != 0:
            raise RuntimeError(f"{grid} {script}: status {out.returncode}\n{out.stdout}{out.stderr}")
        with open(os.path.join(d, "t.csv")) as f:
            return list(csv.DictReader(f))
