#!/usr/bin/python3
"""The main window and the viewer as a screen reader meets them on the
desktop accessibility bus: the names it announces, the label of each edit
field, what the buttons say they do, the mark of unsaved changes in the
title, and the text the viewer shows. Buttons are pressed through their
accessible action, as a screen reader's user does.
    screen_reader.py FOLDER      (the program's working folder)
Prints one line a check; exits 1 at the first that fails."""
import os
import sys
import time

import pyatspi

folder = sys.argv[1]
TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "20"))


def fail(what):
    print("FAIL: " + what)
    sys.exit(1)


def until(what, probe):
    """Polls probe() until it gives something true; returns that."""
    deadline = time.time() + TIMEOUT
    while True:
        got = probe()
        if got:
            return got
        if time.time() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.1)


def fresh(acc):
    acc.clearCache()
    return acc


def app():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "bibliothek":
            return a
    return None


def window(title):
    a = app()
    if a is None:
        return None
    for w in a:
        if w is not None and fresh(w).name == title and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def controls(win):
    out = {}
    for c in win:
        if c is not None:
            out.setdefault((c.getRoleName(), c.name), c)
    return out


def control(win, role, name):
    c = controls(win).get((role, name))
    if c is None:
        fail("no %s named %r; there are %r" % (role, name, sorted(controls(win))))
    return c


def press(win, name):
    b = control(win, "push button", name)
    action = b.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    fail("the button %r offers no Press action" % name)


def ok(what):
    print("ok: " + what)


main = until("the main window on the accessibility bus", lambda: window("Quellborn-Bibliothek"))
ok("main window, titled Quellborn-Bibliothek")

# Names, as announced: the edit fields after their labels, the counts with
# what they count (three books, one without a shelf code), the picture.
for role, name in [("text", "Autor"), ("text", "Titel"), ("text", "Buch-Nr"), ("text", "Jahr"),
                   ("text", "Fach"), ("text", "Suchtext"), ("text", "Gesuchte laufende Nummer"),
                   ("radio button", "Nach Autor sortieren"), ("radio button", "Nach Fach sortieren"),
                   ("label", "Angezeigter Eintrag: 0"), ("label", "Einträge: 3"),
                   ("label", "Fach fehlend: 1"), ("label", "Fach vorhanden: 2"),
                   ("image", "Bücherregal"), ("push button", "Fächer neu zählen")]:
    control(main, role, name)
ok("every field, option, count and the picture has its name")
for field, label in [("Autor", "Autor:"), ("Titel", "Titel:"), ("Buch-Nr", "Buch-Nr"), ("Jahr", "Jahr"),
                     ("Fach", "Fach")]:
    relations = control(main, "text", field).getRelationSet()
    by = [r.getTarget(0).name for r in relations if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    if by != [label]:
        fail("the field %s is labelled by %r, not %r" % (field, by, label))
ok("each edit field is labelled by the label above it")
if not control(main, "image", "Bücherregal").description:
    fail("the picture has no description")
save = control(main, "push button", "Datei speichern").description
if os.path.join(folder, "buchkart.dat") not in save:
    fail("the tooltip of Datei speichern does not name %s: %r" % (os.path.join(folder, "buchkart.dat"), save))
ok("Datei speichern says where it saves")

# An edit that reaches a record marks the title until the save.
press(main, "Vorwärts")
until("record 1", lambda: "Angezeigter Eintrag: 1" in [n for _, n in controls(fresh(main))])
fresh(control(main, "text", "Jahr")).queryEditableText().setTextContents("1999")
press(main, "Vorwärts")
until("the mark of unsaved changes", lambda: fresh(main).name == "Quellborn-Bibliothek*")
ok("the title reads Quellborn-Bibliothek* after an edit")
press(main, "Datei speichern")
until("the mark to go", lambda: fresh(main).name == "Quellborn-Bibliothek")
ok("saved: the title reads Quellborn-Bibliothek again")

# The viewer's text, readable line by line in its text area, which has the
# focus at the start of the text.
press(main, "Info")
viewer = until("the viewer", lambda: window("Text ansehen"))
press(viewer, "Text ansehen")
expected = "Liesmich\n\nDie Bücher der Vereinsbibliothek.\n\n\nGespeichert in liesmich.txt"


def shown_text():
    text = fresh(control(fresh(viewer), "text", "Inhalt der Text-Datei")).queryText()
    return text.getText(0, text.characterCount)


until("the text", lambda: shown_text() == expected)
area = control(viewer, "text", "Inhalt der Text-Datei")
if not area.getState().contains(pyatspi.STATE_FOCUSED):
    fail("the viewer's text does not have the focus after Text ansehen")
if area.queryText().caretOffset != 0:
    fail("the caret is at %d, not at the start of the text" % area.queryText().caretOffset)
# Each character where it stands on the screen: the third line two lines
# below the first, at the same left edge, inside the viewer.
text = area.queryText()
first = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
third = text.getCharacterExtents(expected.index("Die"), pyatspi.DESKTOP_COORDS)
frame = viewer.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
if third[0] != first[0] or third[1] < first[1] + 2 * first[3] or not (
        frame.x <= first[0] < frame.x + frame.width and frame.y <= first[1] < third[1] < frame.y + frame.height):
    fail("the characters are not where the viewer shows them: %r, %r in %r" % (first, third, frame))
ok("the viewer offers its text, the caret at its start, each character with its place")
press(viewer, "Zurück")
until("the main window back", lambda: window("Quellborn-Bibliothek"))
if shown_text():
    fail("the viewer keeps its text after Zurück")
ok("Zurück clears it and brings the main window back")
