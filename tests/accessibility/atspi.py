#!/usr/bin/python3
"""What a screen reader finds of a program over AT-SPI, through pyatspi.

  atspi.py APP dump               the objects of APP's windows, as JSON
  atspi.py APP press ROLE NAME    does the press action of the first showing ROLE called NAME
  atspi.py APP focus              prints "ready", then each object that gets the focus, as a
                                  JSON line, until stdin closes

APP is the application's name on the bus (its application name).
"""
import json
import sys
import threading

import pyatspi
from gi.repository import GLib

PRESS = ("press", "click", "activate", "toggle")


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    sys.exit("atspi.py: no application %r on the accessibility bus" % name)


def describe(obj, path):
    try:
        states = sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())
    except Exception:
        states = []
    try:
        action = obj.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    labels = []
    for relation in obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name or "" for i in range(relation.getNTargets())]
    return {"path": path, "role": obj.getRoleName(), "name": obj.name or "",
            "description": obj.description or "", "states": states, "actions": actions,
            "labelledby": labels}


def walk(obj, path, out):
    out.append(describe(obj, path))
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, path + [i], out)


def dump(app):
    out = []
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None:
            walk(window, [i], out)
    json.dump(out, sys.stdout)


def find(obj, role, name):
    states = obj.getState()
    if obj.getRoleName() == role and (obj.name or "") == name and \
            states.contains(pyatspi.STATE_SHOWING):
        return obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        found = child is not None and find(child, role, name)
        if found:
            return found
    return None


def press(app, role, name):
    target = find(app, role, name)
    if target is None:
        sys.exit("atspi.py: no showing %s called %r" % (role, name))
    action = target.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in PRESS:
            action.doAction(i)
            print("pressed")
            return
    sys.exit("atspi.py: %s %r has no press action" % (role, name))


def watchfocus(app):
    def focused(event):
        if event.detail1 != 1 or event.host_application.name != app.name:
            return
        source = event.source
        print(json.dumps({"role": source.getRoleName(), "name": source.name or ""}), flush=True)

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")

    def readstdin():
        sys.stdin.read()
        GLib.idle_add(pyatspi.Registry.stop)

    threading.Thread(target=readstdin, daemon=True).start()
    print("ready", flush=True)
    pyatspi.Registry.start()


def main():
    app = application(sys.argv[1])
    command = sys.argv[2]
    if command == "dump":
        dump(app)
    elif command == "press":
        press(app, sys.argv[3], sys.argv[4])
    elif command == "focus":
        watchfocus(app)
    else:
        sys.exit(__doc__)


main()
