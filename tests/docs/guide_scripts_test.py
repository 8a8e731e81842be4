#!/usr/bin/env python3
"""Unit tests of the guide's generators: how a key script becomes a sheet,
how the plots' checks read their numbers, how the physics check reads the
guide's table. The generators' own CTests compare whole outputs; these catch
a slip in the reading that the outputs would carry along unnoticed."""
import math
import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "docs"))
sys.path.insert(0, os.path.join(ROOT, "docs", "experiments"))
import make_plots  # noqa: E402
import make_sheets  # noqa: E402
import physics_check_independent as independent  # noqa: E402


class SheetFromKeyScript(unittest.TestCase):
    def test_dialog_names_the_box_and_marks_what_is_typed(self):
        cases = [
            ('Space Enter "3" Down Down "1" Enter Enter wait:41', 1, ["3", "36", "1"], [True, False, True]),
            ('pace:120 Space Down Down Down Down Down Enter Enter wait:4000', 6, ["2", "15", "1.5", "1"],
             [False] * 4),
            ('Space Down Down Down Enter "3" Down Down "1" Down Down "20" Enter Enter wait:250', 4,
             ["3", "36", "1", "3", "20"], [True, False, True, False, True]),
        ]
        for script, process, values, typed in cases:
            with self.subTest(script=script):
                got, fields, _ = make_sheets.dialog(make_sheets.tokens(script))
                self.assertEqual(got, process)
                self.assertEqual([f[1] for f in fields], values)
                self.assertEqual([f[2] for f in fields], typed)

    def test_pauses_count_the_frame_a_resumed_run_finishes_first(self):
        cases = [
            ("wait:41 F1 snap:a.png F1 wait:39 F1 snap:b.png", [41, 81]),
            ("wait:4000 F1 F1 wait:3999 F1 F6", [4000, 8000]),
            ("wait:100 snap:a.png F4 snap:b.png", [None]),  # the run ends by itself
            ("wait:145 F1 F1 wait:2000 F5", [145, None]),
            ("wait:1 F1 F9 F1 wait:198 F1 F9 F9", [1, 200]),
        ]
        for run, pauses in cases:
            with self.subTest(run=run):
                self.assertEqual(make_sheets.steps(4, make_sheets.tokens(run))[1], pauses)

    def test_spectrum_parts_start_again_after_the_run_goes_on(self):
        todo, _ = make_sheets.steps(7, make_sheets.tokens("wait:1 F1 F9 F1 wait:198 F1 F9 F9"))
        spectra = [s for s in todo if s.startswith("Press F9")]
        self.assertEqual([s.split("spectrum ")[1] for s in spectra],
                         ["of the whole area.", "of the whole area.", "of the left part."])

    def test_times_are_written_as_the_screen_writes_them(self):
        for process, frame, shown in ((1, 41, "1.78e-007"), (6, 8000, "3.47e-005"), (2, 17, "1.47e-007")):
            with self.subTest(frame=frame):
                self.assertEqual(make_sheets.frame_time(process, frame), shown)

    def test_questions_lose_their_answers_and_keep_to_their_experiments(self):
        heading, questions = make_sheets.guide_section(4, "barrier-spread")
        self.assertTrue(heading.startswith("Rectangular potential"))
        self.assertTrue(questions, "the section has questions")
        for q in questions:
            self.assertNotIn(" — ", q)
            self.assertNotIn("<!--", q)
        self.assertFalse(any("frame 90" in q for q in questions), "a barrier-tunnel question on another sheet")
        _, tunnel = make_sheets.guide_section(4, "barrier-tunnel")
        self.assertTrue(any("frame 90" in q for q in tunnel))


class PlotChecks(unittest.TestCase):
    def test_fit_finds_the_line_after_the_steep_start(self):
        rows = [{"grid": "fine", "frame": str(f), "time_ns": f"{f * 1e-9:.4g}",
                 "ln_p": f"{(-3 * f * 1e-9 if f < make_plots.FIT_FROM else -0.5 - 2e5 * f * 1e-9):.5f}"}
                for f in range(200, 40001, 200)]
        a, slope = make_plots.fit(rows, "fine")
        self.assertAlmostEqual(slope, -2e5, delta=2e5 * 1e-4)
        self.assertAlmostEqual(a, -0.5, delta=1e-4)

    def test_small_shares_are_compared_on_the_scale_of_the_whole_packet(self):
        cases = [(0.8756, 0.8754, 0.0002 / 0.8754), (0.0003, 0.00006, 0.00024 / 0.05), (0.05, 0.1, 0.5)]
        for measured, reference, off in cases:
            with self.subTest(measured=measured):
                self.assertAlmostEqual(make_plots.relative_off(measured, reference), off, places=9)

    def test_a_picture_carries_the_digest_of_its_numbers(self):
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "p.png")
            fig, axis = plt.subplots(figsize=(1, 1))
            axis.plot([0, 1], [0, 1])
            fig.savefig(path, metadata={"Software": None, "Source": "abc123"})
            plt.close(fig)
            self.assertEqual(make_plots.png_source(path), "abc123")


class GuideTableReading(unittest.TestCase):
    def test_numbers_of_a_cell_with_their_scale(self):
        cases = [("1.968 × 10⁻⁵ ns", [("1.968", 1e-5)]), ("−0.05 %", [("-0.05", 1.0)]),
                 ("37.6, 48.4 eV", [("37.6", 1.0), ("48.4", 1.0)]), ("+3.6 %, −0.8 %", [("+3.6", 1.0), ("-0.8", 1.0)]),
                 ("", [])]
        for cell, numbers in cases:
            with self.subTest(cell=cell):
                self.assertEqual(independent.printed_numbers(cell), numbers)

    def test_values_are_rounded_as_the_guide_prints_them(self):
        cases = [(-0.0004, "0.00", 1.0, "0.00"), (0.16, "+0.16", 1.0, "+0.16"), (-11.63, "-12", 1.0, "-12"),
                 (1.96793e-05, "1.968", 1e-5, "1.968"), (210.68, "+211", 1.0, "+211"), (0.11868, "0.1187", 1.0,
                                                                                    "0.1187")]
        for value, text, scale, shown in cases:
            with self.subTest(value=value):
                self.assertEqual(independent.as_printed(value, text, scale), shown)

    def test_the_classical_period_integral_is_the_harmonic_one_without_the_quartic_term(self):
        # v = u^2/2 with mass 1/2 swings with omega = sqrt 2, at any energy.
        frames = independent.classical_period_frames(36.0, 0.0, 128) * 1.00737
        self.assertAlmostEqual(frames, 2 * math.pi / math.sqrt(2) / 0.025, delta=1e-6)


if __name__ == "__main__":
    unittest.main()
