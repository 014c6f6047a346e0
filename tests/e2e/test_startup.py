"""The program starts, shows its window, writes its font file, and ends on
Escape keeping its window position."""
import os
import unittest

from e2e_support import Program


class StartupTest(unittest.TestCase):
    def test_starts_shows_its_window_and_ends_on_escape(self):
        program = Program("startup")
        try:
            program.start()
            self.assertTrue(program.wait_log("Welcome to Quillantero."), program.log())
            self.assertIn("v2.2.9b", program.window_title())
            self.assertTrue(os.path.exists(os.path.join(program.dir, "QUILLANTERO.TTF")))
            self.assertTrue(program.wait_log("Press F1 on your keyboard for help."))
            program.screenshot("main-window")
            program.key("Escape")
            self.assertEqual(program.wait_exit(), 0)
            self.assertFalse(os.path.exists(os.path.join(program.dir, "QUILLANTERO.TTF")))
            ini = program.ini_text()
            self.assertIn("MainWindowLeft=", ini)
            self.assertNotIn("MainWindowLeft=10000", ini)
        finally:
            try:
                program.stop()
            finally:
                program.keep_output()

    def test_a_missing_sector_file_is_reported_at_start(self):
        program = Program("missing-sector", {"SECTOR": {"ShortName": "ABSENT.SCT"}})
        try:
            program.start()
            self.assertTrue(program.wait_log("Error : Can't open file ./ABSENT.SCT"), program.log())
            program.screenshot("missing-sector")
        finally:
            try:
                program.stop()
            finally:
                program.keep_output()


if __name__ == "__main__":
    unittest.main()
