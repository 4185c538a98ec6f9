"""Reads Foldertrek's windows through the AT-SPI tree, as a screen reader does.

    atspi_read.py report   the path box, the folder tree and the results box by their names,
                           and the report's first line read through the Text interface
    atspi_read.py drive    the drive information dialog's fields by their names
    atspi_read.py audit TITLE [--headings]
                           the window titled TITLE: a frame or dialog whose content a reader
                           reaches, with every focusable control shown named and given a role,
                           every link and button with an action; --headings: a page with
                           headings (the web help)
    atspi_read.py press TITLE NAME
                           does the first action of the control NAME in the window TITLE

Waits up to 60 s for the program to show up on the accessibility bus. Prints what it read;
exits 1 when something is missing or reads wrong.
"""
import sys
import time

import pyatspi

FIRST_LINE = "-----------Foldertrek RESULTS-----------\n"
# Each field of the drive dialog by its caption, with the role it must have.
DRIVE_FIELDS = {"Computer Name": "text", "User Name": "text", "Drive": "combo box",
                "Drive Type": "text", "Free Space": "text", "Used Space": "text",
                "Total Size": "text", "Space Avaliable": "progress bar"}


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name.lower() == "foldertrek":
            return app
    return None


def walk(accessible, depth=0):
    yield accessible
    if depth > 40:
        return
    for child in accessible:
        if child is not None:
            yield from walk(child, depth + 1)


def labels(accessible):
    """The names of what labels an accessible (AT-SPI's labelled-by relation)."""
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def named(app, roles=None):
    """The first accessible of each name (of the role given for it, where roles says one). A
    combo box is named by its label, since on Linux its own name is the entry chosen."""
    found = {}
    for accessible in walk(app):
        role = accessible.getRoleName()
        names = labels(accessible) if role == "combo box" else [accessible.name]
        for name in names:
            if not name or name in found:
                continue
            if roles and name in roles and role != roles[name]:
                continue
            found[name] = accessible
    return found


def wait_for(test, seconds=60):
    deadline = time.monotonic() + seconds
    while True:
        result = test()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(0.5)


def read_report():
    app = wait_for(program)
    if app is None:
        print("FAILED: Foldertrek is not on the accessibility bus")
        return 1
    wanted = {"Folder to scan": "the path box", "Folder tree": "the folder tree",
              "Results": "the results box"}
    found = wait_for(lambda: (lambda n: n if all(w in n for w in wanted) else None)(named(app)))
    if not found:
        found = named(app)
        print("FAILED: unnamed:", [w for w in wanted if w not in found])
        return 1
    for name, what in wanted.items():
        print(f"{what}: \"{name}\", role {found[name].getRoleName()}")
    try:
        text = found["Results"].queryText()
    except NotImplementedError:
        print("FAILED: the results box offers no Text interface")
        return 1

    def first_line():
        return text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0]

    # The bridge may hand over the box's text a moment after the box itself has shown up.
    wait_for(lambda: first_line() == FIRST_LINE, 30)
    line = first_line()
    print(f"the results box holds {text.characterCount} characters; its first line reads "
          f"{line!r}")
    if line != FIRST_LINE:
        print(f"FAILED: the first line should read {FIRST_LINE!r}")
        return 1
    return 0


def read_drive_dialog():
    app = wait_for(program)
    found = wait_for(lambda: (lambda n: n if all(f in n for f in DRIVE_FIELDS) else None)(
        named(app, DRIVE_FIELDS))) if app else None
    if not found:
        print("FAILED: fields without their names:",
              [f for f in DRIVE_FIELDS if not app or f not in named(app, DRIVE_FIELDS)])
        return 1
    for field in DRIVE_FIELDS:
        accessible = found[field]
        value = ""
        try:
            text = accessible.queryText()
            value = text.getText(0, -1)
        except NotImplementedError:
            pass
        print(f"drive dialog: \"{field}\", role {accessible.getRoleName()}, reads {value!r}")
    return 0


WINDOW_ROLES = {"frame", "dialog", "alert", "window"}
PRESSED_ROLES = {"link", "push button", "toggle button", "check box", "radio button"}


def window_titled(app, title):
    for window in app:
        if window is not None and window.name == title:
            return window
    return None


def has_state(accessible, state):
    return accessible.getState().contains(state)


def reader_name(accessible):
    """What a reader names the control by: a combo box by its label, the rest by their name."""
    if accessible.getRoleName() == "combo box":
        return " ".join(n for n in labels(accessible) if n)
    return accessible.name


def text_of(accessible):
    try:
        text = accessible.queryText()
        return text.getText(0, min(text.characterCount, 200))
    except NotImplementedError:
        return ""


def action_names(accessible):
    try:
        action = accessible.queryAction()
        return [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        return []


def problems_in(window):
    problems = []
    if window.getRoleName() not in WINDOW_ROLES:
        problems.append(f"the window's role is {window.getRoleName()!r}, not a frame or dialog")
    everything = list(walk(window))
    if not any(a is not window and (a.name or text_of(a)) for a in everything):
        problems.append("nothing in the window has a name or text a reader could read")
    for accessible in everything:
        if accessible is window or not has_state(accessible, pyatspi.STATE_SHOWING):
            continue
        if not has_state(accessible, pyatspi.STATE_FOCUSABLE):
            continue
        role = accessible.getRoleName()
        what = f"{role or 'no role'} {reader_name(accessible)!r}"
        if role in ("", "unknown", "filler", "invalid"):
            problems.append(f"a focusable control without a role: {what}")
        if not reader_name(accessible):
            problems.append(f"a focusable control without a name: {what}")
        if role in PRESSED_ROLES and not action_names(accessible):
            problems.append(f"nothing to press on {what}")
    return problems


def headings_in(window):
    return [a.name or text_of(a) for a in walk(window)
            if a.getRoleName() == "heading" and (a.name or text_of(a))]


def documents_in(window):
    return [a for a in walk(window) if a.getRoleName().startswith("document")]


def audit(title, want_headings):
    app = wait_for(program)
    window = wait_for(lambda: window_titled(app, title)) if app else None
    if window is None:
        print(f"FAILED: no window {title!r} on the accessibility bus")
        return 1
    # A window's controls may reach the bus a moment after the window itself.
    wait_for(lambda: not problems_in(window), 10)
    problems = problems_in(window)
    controls = [a for a in walk(window) if has_state(a, pyatspi.STATE_FOCUSABLE)
                and has_state(a, pyatspi.STATE_SHOWING) and a is not window]
    print(f"{title!r}: role {window.getRoleName()}, {len(controls)} focusable controls: " +
          ", ".join(f"{a.getRoleName()} {reader_name(a)!r}" for a in controls[:40]))
    if want_headings:
        # The engine builds the page's tree once the page has loaded.
        headings = wait_for(lambda: headings_in(window), 60) or []
        documents = documents_in(window)
        print(f"  the page: {[(d.getRoleName(), d.name, d.childCount) for d in documents]};"
              f" headings {headings}")
        if not headings:
            problems.append("the page shows a reader no headings")
        if not any(d.name and d.childCount for d in documents):
            problems.append("the page's document has no name or no content")
    for problem in problems:
        print(f"FAILED: {title!r}: {problem}")
    return 1 if problems else 0


def press(title, name):
    app = wait_for(program)
    window = wait_for(lambda: window_titled(app, title)) if app else None
    target = None
    if window is not None:
        target = wait_for(lambda: next((a for a in walk(window) if a.name == name and
                                        action_names(a)), None), 10)
    if target is None:
        print(f"FAILED: nothing named {name!r} to press in {title!r}")
        return 1
    target.queryAction().doAction(0)
    print(f"pressed {target.getRoleName()} {name!r} ({action_names(target)[0]}) in {title!r}")
    return 0


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "audit":
        sys.exit(audit(sys.argv[2], "--headings" in sys.argv[3:]))
    if mode == "press":
        sys.exit(press(sys.argv[2], sys.argv[3]))
    sys.exit({"report": read_report, "drive": read_drive_dialog}[mode]())
