"""Edits the report in Foldertrek's results box as a person does, with the keyboard and the mouse
(xdotool), and reads the box's text back through the screen reader's Text interface after each
action, against what that action must have made of it:

    typing at a line's start, undo and redo; a selection across lines by the keyboard and by the
    mouse, copied and pasted at the end; a word chosen by a double click and dragged to another
    line; the find bar's match typed over; the context menu's Cut, Paste and Select All.

    results_box_edit.py EXPECTED SCALE
        EXPECTED: a file that receives the box's text at the end; SCALE: the program's scale
        factor (QT_SCALE_FACTOR)

The program must have scanned the fixture and its frame must be the active window. Prints each
step; exits 1 at the first step whose outcome differs.
"""
import subprocess
import sys
import time

import pyatspi

from atspi_read import named, program, wait_for


class StepFailed(Exception):
    pass


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


def key(*keys):
    xdotool("key", "--clearmodifiers", "--delay", "60", *keys)


def program_windows():
    """The program's windows on the screen (a context menu is one of its own, and it is not a
    child of the program in the reader's tree)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "foldertrek"],
                           capture_output=True, text=True)
    return set(found.stdout.split())


class Box:
    def __init__(self, accessible, scale):
        self.text = accessible.queryText()
        self.accessible = accessible
        # Qt 6.4's bridge gives places in the program's own (device-independent) pixels, not
        # the screen's.
        self.scale = scale

    def content(self):
        return self.text.getText(0, -1)

    def selection(self):
        if self.text.getNSelections() == 0:
            return None
        return tuple(self.text.getSelection(0))

    def point(self, offset, where="start"):
        """The screen point of a character: its left edge (where a click puts the caret before
        it) or its middle."""
        x, y, width, height = self.text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        if width <= 0 or height <= 0:
            raise StepFailed(f"character {offset} has no extent on the screen")
        left = x + (width / 2 if where == "middle" else min(0.5, width / 2))
        return round(left * self.scale), round((y + height / 2) * self.scale)

    def click(self, offset, where="start", button=1, repeat=1):
        x, y = self.point(offset, where)
        xdotool("mousemove", x, y)
        time.sleep(0.15)
        xdotool("click", "--repeat", repeat, "--delay", "80", button)

    def context_menu(self, offset):
        """Opens the context menu on a character and waits for it to show."""
        before = program_windows()
        self.click(offset, "middle", button=3)
        if not wait_for(lambda: program_windows() - before, 10):
            raise StepFailed(f"no context menu on character {offset}")

    def drag(self, start, end, start_where="start", end_where="start"):
        """Presses at one character, moves in steps to the other and lets go there."""
        x0, y0 = self.point(start, start_where)
        x1, y1 = self.point(end, end_where)
        xdotool("mousemove", x0, y0)
        time.sleep(0.15)
        xdotool("mousedown", 1)
        steps = 12
        for step in range(1, steps + 1):
            time.sleep(0.05)
            xdotool("mousemove", x0 + (x1 - x0) * step // steps, y0 + (y1 - y0) * step // steps)
        time.sleep(0.3)
        xdotool("mouseup", 1)


def expect(box, what, wanted, selection=None):
    """Waits for the box to hold `wanted` (and the selection, when one is asked for)."""
    def arrived():
        return box.content() == wanted and (selection is None or box.selection() == selection)
    if not wait_for(arrived, 10):
        got = box.content()
        for i, (a, b) in enumerate(zip(got, wanted)):
            if a != b:
                break
        else:
            i = min(len(got), len(wanted))
        raise StepFailed(f"{what}: the box holds {len(got)} characters, {len(wanted)} wanted; "
                         f"from character {i} it reads {got[i:i + 60]!r}, not "
                         f"{wanted[i:i + 60]!r}; selection {box.selection()}, wanted {selection}")
    print(f"ok: {what}")


def line_start(report, line):
    """Where the line that reads `line` starts."""
    index = report.find("\n" + line + "\n")
    if index < 0:
        raise StepFailed(f"the report has no line {line!r}")
    return index + 1


def run(box):
    report = box.content()
    if not report.startswith("-----------Foldertrek RESULTS-----------\n"):
        raise StepFailed(f"the box does not hold the report: {report[:80]!r}")

    # Typing at a line's start, undone and done again.
    at = line_start(report, "T:\\fixture\\empty")
    box.click(at)
    xdotool("type", "--delay", "60", "NEW ")
    typed = report[:at] + "NEW " + report[at:]
    expect(box, "typing at a line's start", typed)
    key("ctrl+z")
    expect(box, "undo of the typing", report)
    key("ctrl+shift+z")
    expect(box, "redo of the typing", typed)
    key("ctrl+z")
    expect(box, "undo again", report)

    # Two lines chosen with Shift+Down, copied, and pasted at the end of the report.
    start = line_start(report, "T:\\fixture\\sub\\A.txt")
    box.click(start)
    key("shift+Down", "shift+Down")
    end = line_start(report, "T:\\fixture\\_x")
    expect(box, "a selection of two lines by the keyboard", report, (start, end))
    key("ctrl+c", "ctrl+End", "ctrl+v")
    pasted = report + report[start:end]
    expect(box, "the copied lines pasted at the end", pasted)
    key("ctrl+z")
    expect(box, "undo of the paste", report)

    # A selection across three lines by the mouse, typed over.
    start = line_start(report, "T:\\fixture\\sub")
    end = line_start(report, "T:\\fixture\\sub\\deep\\x.txt") + 4
    box.drag(start, end)
    expect(box, "a selection across lines by the mouse", report, (start, end))
    xdotool("type", "--delay", "60", "Z")
    expect(box, "typing over the selection", report[:start] + "Z" + report[end:])
    key("ctrl+z")
    expect(box, "undo of the typing over", report)

    # A word chosen by a double click and dragged to the end of another line.
    line = line_start(report, "T:\\fixture\\empty")
    word = line + len("T:\\fixture\\")
    box.click(word + 2, "middle", repeat=2)
    expect(box, "a word chosen by a double click", report, (word, word + len("empty")))
    target = line_start(report, "T:\\fixture\\_x") + len("T:\\fixture\\_x")
    box.drag(word + 2, target - 1, "middle", "middle")
    moved = report[:word] + report[word + 5:target] + "empty" + report[target:]
    # The drop lands before or after the last character, as the middle of it falls.
    moved_before = report[:word] + report[word + 5:target - 1] + "empty" + report[target - 1:]
    if not wait_for(lambda: box.content() in (moved, moved_before), 10):
        expect(box, "the word dragged to another line", moved)
    print("ok: the word dragged to another line")
    key("ctrl+z")
    expect(box, "undo of the drag", report)

    # Find: the bar finds the name from the caret, Escape closes it, typing replaces the match.
    key("ctrl+Home", "ctrl+f")
    time.sleep(0.5)
    xdotool("type", "--delay", "60", "b.txt")
    key("Return")
    found = report.find("b.txt")
    time.sleep(0.5)
    key("Escape")
    expect(box, "the find bar's match selected", report, (found, found + len("b.txt")))
    xdotool("type", "--delay", "60", "c.txt")
    found_replaced = report[:found] + "c.txt" + report[found + 5:]
    expect(box, "the match typed over", found_replaced)
    key("ctrl+z")
    expect(box, "undo of the replacement", report)

    # The context menu: Cut the word "deep", Paste it at the end, then Select All.
    deep = report.find("\\deep\n") + 1
    box.click(deep + 1, "middle", repeat=2)
    expect(box, "the word to cut chosen", report, (deep, deep + 4))
    box.context_menu(deep + 1)
    key("t")
    cut = report[:deep] + report[deep + 4:]
    expect(box, "Cut from the context menu", cut)
    key("ctrl+End")
    box.context_menu(len(cut) - 1)
    key("p")
    edited = cut + "deep"
    expect(box, "Paste from the context menu", edited)
    box.context_menu(len(edited) - 2)
    key("Up", "Return")
    expect(box, "Select All from the context menu", edited, (0, len(edited)))
    key("ctrl+End")
    return edited


def main():
    app = wait_for(program)
    if app is None:
        print("FAILED: Foldertrek is not on the accessibility bus")
        return 1
    found = wait_for(lambda: named(app).get("Results"), 30)
    if found is None:
        print("FAILED: no results box on the accessibility bus")
        return 1
    box = Box(found, float(sys.argv[2]))
    try:
        edited = run(box)
    except StepFailed as failure:
        print(f"FAILED: {failure}")
        return 1
    with open(sys.argv[1], "w", encoding="utf-8", newline="") as out:
        out.write(edited)
    return 0


if __name__ == "__main__":
    sys.exit(main())
