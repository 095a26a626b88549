#!/usr/bin/python3
"""The main window and the viewer as a screen reader meets them on the
desktop accessibility bus: two frames, the names it announces, the label of
each edit field, what the buttons say they do, the mark of unsaved changes
in the title and the events that tell of it, and the text the viewer shows. Buttons are pressed through their
accessible action, as a screen reader's user does.
    screen_reader.py FOLDER LISTENING
FOLDER is the program's working folder; LISTENING a file made once the
listener is registered, before the program is started.
Prints one line a check; exits 1 at the first that fails."""
import os
import sys
import time

import pyatspi
from gi.repository import GLib

folder = sys.argv[1]
TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "20"))


def fail(what):
    print("FAIL: " + what)
    sys.exit(1)


def pump():
    """Hands the events that came from the bus to their listeners."""
    while GLib.MainContext.default().iteration(False):
        pass


def until(what, probe):
    """Polls probe() until it gives something true; returns that."""
    deadline = time.time() + TIMEOUT
    while True:
        pump()
        got = probe()
        if got:
            return got
        if time.time() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.1)


# The names the main window was told to have changed to, in order: what a
# screen reader hears of the mark of unsaved changes.
title_changes = []


def name_changed(event):
    if event.source is not None and event.source.getRoleName() == "frame":
        title_changes.append(event.source.name)


pyatspi.Registry.registerEventListener(name_changed, "object:property-change:accessible-name")
open(sys.argv[2], "w").close()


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
if main.getRoleName() != "frame":
    fail("the main window is a %r, not a frame" % main.getRoleName())
ok("main window: a frame titled Quellborn-Bibliothek")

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
# Each label says after its caption where the window stands: at start no
# book is chosen.
for field, label in [("Autor", "Autor"), ("Titel", "Titel"), ("Buch-Nr", "Buch-Nr"), ("Jahr", "Jahr"),
                     ("Fach", "Fach")]:
    label += ": Kein Buch gewählt, 3 Einträge"
    relations = control(main, "text", field).getRelationSet()
    by = [r.getTarget(0).name for r in relations if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    if by != [label]:
        fail("the field %s is labelled by %r, not %r" % (field, by, label))
ok("each edit field is labelled by the label above it, which says where the window stands")
if not control(main, "image", "Bücherregal").description:
    fail("the picture has no description")
save = control(main, "push button", "Datei speichern").description
if save != "Speichert den Katalog (Strg+S)":
    fail("Datei speichern is described as %r" % save)
for (role, name), c in controls(main).items():
    if folder in (c.description or ""):
        fail("the %s %r is described with the folder: %r" % (role, name, c.description))
ok("Datei speichern says what it does, and no button reads out a path")
action = control(main, "push button", "Vorwärts").queryAction()
bindings = [action.getKeyBinding(i) for i in range(action.nActions)]
if not any("Alt+V" in b for b in bindings):
    fail("Vorwärts offers the key bindings %r, not Alt+V" % bindings)
ok("Vorwärts offers its Alt key")

# An edit marks the title at once, and until the save.
press(main, "Vorwärts")
until("record 1", lambda: "Angezeigter Eintrag: 1" in [n for _, n in controls(fresh(main))])
fresh(control(main, "text", "Jahr")).queryEditableText().setTextContents("1999")
until("the mark of unsaved changes", lambda: fresh(main).name == "Quellborn-Bibliothek*")
press(main, "Vorwärts")
until("record 2", lambda: "Angezeigter Eintrag: 2" in [n for _, n in controls(fresh(main))])
until("the news of the mark", lambda: title_changes)
# A second change while the mark stands tells nothing new.
fresh(control(main, "text", "Jahr")).queryEditableText().setTextContents("1988")
press(main, "Zurück")
until("record 1 again", lambda: "Angezeigter Eintrag: 1" in [n for _, n in controls(fresh(main))])
pump()
if title_changes != ["Quellborn-Bibliothek*"]:
    fail("the name changes heard are %r" % title_changes)
ok("the title reads Quellborn-Bibliothek* after an edit, and a screen reader hears it once")
press(main, "Datei speichern")
until("the mark to go", lambda: fresh(main).name == "Quellborn-Bibliothek")
until("the news of the save", lambda: len(title_changes) > 1)
if title_changes != ["Quellborn-Bibliothek*", "Quellborn-Bibliothek"]:
    fail("the name changes heard are %r" % title_changes)
ok("saved: the title reads Quellborn-Bibliothek again, and a screen reader hears it")

# The viewer's text, readable line by line in its text area, which has the
# focus at the start of the text.
press(main, "Info")
viewer = until("the viewer", lambda: window("Text ansehen"))
if viewer.getRoleName() != "frame":
    fail("the viewer is a %r, not a frame" % viewer.getRoleName())
press(viewer, "Text ansehen")
expected = "Liesmich\n\nDie Bücher der Vereinsbibliothek.\n\n\nGespeichert in liesmich.txt"


def shown_text():
    text = fresh(control(fresh(viewer), "text", "Inhalt der Text-Datei")).queryText()
    return text.getText(0, text.characterCount)


until("the text", lambda: shown_text() == expected)
area = control(viewer, "text", "Inhalt der Text-Datei")
until("the focus in the viewer's text after Text ansehen",
      lambda: fresh(area).getState().contains(pyatspi.STATE_FOCUSED))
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
