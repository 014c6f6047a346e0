"""The help window and the controls palette in the whole program: F1 shows
the help window with the program's own help text (its text is mirrored to
"<log mirror>.help") and hides it again; a help file's metafile pictures (an
enhanced metafile and a Windows metafile) are drawn in their colours under a
German locale, whose decimal comma the picture player must not let into the
numbers it prints; the palette is there from the start at its saved place,
and its "Msg" button shows and hides the messaging window."""
import collections
import os
import struct
import subprocess
import unittest

from e2e_support import MSG_BUTTON, PALETTE_TITLE, Program, end_test, skip_unless_ci, wait_until

HELP_TITLE = "Quillantero Help"
MESSAGING_TITLE = "Messaging and Metar"
# The palette's saved place: clear of the windows that open centred.
PALETTE_PLACE = (20, 30)
# A locale with a decimal comma (setup.sh generates it), and a time zone
# other than the machine's.
GERMAN = {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8", "TZ": "America/New_York"}
# The pictures' colours (red, green, blue): the enhanced metafile's left and
# right halves, the Windows metafile's left half.  None of them is a colour
# of the help text or its window.
EMF_LEFT = (224, 48, 48)
EMF_RIGHT = (48, 96, 224)
WMF_LEFT = (32, 176, 64)
# The pictures' size on the screen: 200 x 100 pixels (15 twips a pixel).
PICTURE_TWIPS = (3000, 1500)


def has_german_locale():
    names = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return any(n.lower().replace("-", "") == "de_de.utf8" for n in names)


def colorref(rgb):
    """A colour as a metafile holds it: 0x00BBGGRR."""
    red, green, blue = rgb
    return red | green << 8 | blue << 16


def emf_record(kind, *parameters):
    return struct.pack("<II", kind, 8 + 4 * len(parameters)) + b"".join(
        struct.pack("<I", p & 0xFFFFFFFF) for p in parameters)


def emf_two_halves(left, right):
    """An enhanced metafile of 100 x 50 pixels: its left half filled in
    `left`, its right half in `right` (0x00BBGGRR), with no pen."""
    records = [
        emf_record(37, 0x80000008),          # the stock null pen selected
        emf_record(39, 1, 0, left, 0),       # solid brushes 1 and 2
        emf_record(39, 2, 0, right, 0),
        emf_record(37, 1),
        emf_record(43, 0, 0, 50, 50),        # rectangle
        emf_record(37, 2),
        emf_record(43, 50, 0, 100, 50),
    ]
    body = b"".join(records) + emf_record(14, 0, 16, 20)  # end of file, no palette
    width, height = 100, 50
    header = emf_record(1, 0, 0, width - 1, height - 1,          # bounds, edges included
                        0, 0, width * 2540 // 96, height * 2540 // 96,  # frame, 0.01 mm
                        0x464D4520, 0x10000, 0, len(records) + 2,   # signature, version, bytes, records
                        4, 0, 0, 0, 1024, 768, 320, 240)            # handles; device and its size
    whole = bytearray(header + body)
    whole[48:52] = struct.pack("<I", len(whole))
    return bytes(whole)


def wmf_record(function, *words):
    return struct.pack("<IH", 3 + len(words), function) + b"".join(struct.pack("<H", w & 0xFFFF) for w in words)


def wmf_left_half(colour):
    """A Windows metafile of a 200 x 100 window: its left half filled in
    `colour` (0x00BBGGRR) with no pen, the rest left as it is."""
    records = [
        wmf_record(0x0103, 8),                                       # anisotropic mapping
        wmf_record(0x020B, 0, 0),                                    # window origin
        wmf_record(0x020C, 100, 200),                                # window extent: height, width
        wmf_record(0x02FC, 0, colour & 0xFFFF, colour >> 16, 0),     # a solid brush
        wmf_record(0x012D, 0),                                       # selected
        wmf_record(0x02FA, 5, 0, 0, 0, 0),                           # no pen
        wmf_record(0x012D, 1),
        wmf_record(0x041B, 100, 100, 0, 0),                          # rectangle: bottom, right, top, left
    ]
    body = b"".join(records) + wmf_record(0)
    largest = max(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, 2, largest, 0)
    return header + body


def rtf_picture(kind, data, natural):
    """A \\pict group shown at PICTURE_TWIPS; natural: the metafile's own
    size in hundredths of a millimetre."""
    return "{\\pict\\%s\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d\n%s}" % (
        kind, natural[0], natural[1], PICTURE_TWIPS[0], PICTURE_TWIPS[1], data.hex())


def help_with_pictures():
    """A help file: a line, the enhanced metafile, the Windows metafile, a line."""
    return "".join([
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\fs20\n",
        "Pictures of the help file:\\par\n",
        rtf_picture("emfblip", emf_two_halves(colorref(EMF_LEFT), colorref(EMF_RIGHT)), (2646, 1323)),
        "\\par\n",
        rtf_picture("wmetafile8", wmf_left_half(colorref(WMF_LEFT)), (5292, 2646)),
        "\\par\nThe end of the pictures.\\par\n}\n",
    ])


def near(pixels, colours, tolerance=16):
    """For each colour, the pixels of a window picture within `tolerance` of
    it in each part."""
    width, height, rgb = pixels
    counts = collections.Counter(rgb[i:i + 3] for i in range(0, 3 * width * height, 3))
    return [sum(n for c, n in counts.items() if all(abs(c[k] - colour[k]) <= tolerance for k in range(3)))
            for colour in colours]


class PaletteAndHelpTest(unittest.TestCase):
    def setUp(self):
        left, top = PALETTE_PLACE
        self.program = Program(self.id().split(".")[-1], {"WINDOWS": {
            "RemoteCtrlDlgPositionLeft": str(left), "RemoteCtrlDlgPositionTop": str(top),
            "RemoteCtrlDlgPositionRight": str(left + 460), "RemoteCtrlDlgPositionBottom": str(top + 48)}})

    def tearDown(self):
        end_test(self.program)

    def help_text(self):
        return self.program.mirror("help")

    def start_and_show_help(self, text):
        """Starts the program and presses F1: the help window, once its text
        shows `text`."""
        p = self.program
        p.start()
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
        p.key("F1")
        window = wait_until(lambda: p.visible(HELP_TITLE), 20)
        self.assertTrue(window, "F1 showed no help window")
        self.assertTrue(wait_until(lambda: text in self.help_text(), 10), self.help_text())
        return window

    def test_f1_shows_and_hides_the_help_with_the_programs_own_text(self):
        p = self.program
        window = self.start_and_show_help("Before you connect")
        text = self.help_text()
        self.assertIn("Version 2.2.9b", text)
        self.assertIn("F12", text)
        p.window_pixels(window, "help-window")
        p.key("F1")
        self.assertTrue(wait_until(lambda: not p.visible(HELP_TITLE), 20), "F1 again left the help window up")

    def test_f1_shows_metafile_pictures_in_their_colours_under_a_german_locale(self):
        if not has_german_locale():
            skip_unless_ci(self, "no de_DE.UTF-8 locale (setup.sh generates it)")
        p = self.program
        with open(os.path.join(p.dir, "QX_HELP.RTF"), "w", encoding="latin-1", newline="\r\n") as f:
            f.write(help_with_pictures())
        p.env.update(GERMAN)
        window = self.start_and_show_help("The end of the pictures.")

        # The pictures come after the text, each played by the picture
        # player: each colour over most of its half (100 x 100 pixels), not
        # a blank or a framed box.
        wanted = {"enhanced metafile's left half": EMF_LEFT, "enhanced metafile's right half": EMF_RIGHT,
                  "Windows metafile's left half": WMF_LEFT}
        seen = {}

        def coloured():
            pixels = p.window_pixels(window, "help-pictures-german")
            seen.clear()
            seen.update(zip(wanted, near(pixels, wanted.values())))
            return all(n > 100 * 100 * 3 // 4 for n in seen.values())
        shown = wait_until(coloured, 30, interval=0.5)
        self.assertTrue(shown, "the pictures' colours, pixels of each (of 10000): %r" % seen)

    def test_the_palette_shows_and_hides_the_messaging_window(self):
        p = self.program
        p.start()
        self.assertTrue(p.wait_log("Press F1 on your keyboard for help."), p.log())
        palette = wait_until(lambda: p.visible(PALETTE_TITLE), 20)
        self.assertTrue(palette, "the palette is not there")
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", palette], capture_output=True,
                                  text=True).stdout
        self.assertIn("X=%d\nY=%d\n" % PALETTE_PLACE, geometry)
        p.window_pixels(palette, "palette")
        self.assertIsNone(p.visible(MESSAGING_TITLE))

        p.click(palette, *MSG_BUTTON)
        window = wait_until(lambda: p.visible(MESSAGING_TITLE), 20)
        self.assertTrue(window, "Msg showed no messaging window")
        p.screenshot("palette-and-messaging")
        p.click(palette, *MSG_BUTTON)
        self.assertTrue(wait_until(lambda: not p.visible(MESSAGING_TITLE), 20), "Msg again left the window up")


if __name__ == "__main__":
    unittest.main()
