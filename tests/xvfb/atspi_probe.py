"""Reads one application's accessibility tree from the AT-SPI registry, as a screen reader does,
or runs an accessible action in it. Used by tst_atspitree, which asserts on what this prints.

  atspi_probe.py dump PID [TOP]
      One JSON object per line for each node of the application's tree: path (child indexes
      from the application), role, name, description, states, actions. With TOP, only the
      application's children of that role and what is under them (a popup menu, say, without
      the main window, whose walk takes long).
  atspi_probe.py act PID ROLE NAME ACTION [TOP]
      Runs ACTION (compared without case) on the first node of that role whose name starts
      with NAME (under the application's children of role TOP, when given).
  atspi_probe.py settext PID ROLE NAME TEXT
      Replaces the text of the first editable node of that role named NAME.

Exit status: 0 done, 3 the application is not (yet) in the registry, 4 no such node or action,
77 pyatspi is missing.
"""

import json
import sys

try:
    import pyatspi
except ImportError:
    sys.exit(77)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away meanwhile
            continue
    return None


def walk(node, path):
    yield node, path
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, path + [index])


def walk_application(app, top):
    """The whole tree, or only the application's children of role `top` and below."""
    if top is None:
        yield from walk(app, [])
        return
    for index in range(app.childCount):
        child = app.getChildAtIndex(index)
        if child is not None and child.getRoleName() == top:
            yield from walk(child, [index])


def actions_of(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return None
    return action


def state_name(state):
    """"focused" for the state FOCUSED."""
    return state.value_nick


def describe(node, path):
    action = actions_of(node)
    names = [action.getName(i) for i in range(action.nActions)] if action else []
    states = [state_name(state) for state in node.getState().getStates()]
    return {"path": path, "role": node.getRoleName(), "name": node.name or "",
            "description": node.description or "", "states": states, "actions": names}


def main(argv):
    command, pid = argv[1], int(argv[2])
    app = application(pid)
    if app is None:
        return 3
    if command == "dump":
        top = argv[3] if len(argv) > 3 else None
        for node, path in walk_application(app, top):
            print(json.dumps(describe(node, path)))
        return 0
    if command == "act":
        role, name, wanted = argv[3], argv[4], argv[5].lower()
        top = argv[6] if len(argv) > 6 else None
        for node, _ in walk_application(app, top):
            if node.getRoleName() != role or not (node.name or "").startswith(name):
                continue
            action = actions_of(node)
            for index in range(action.nActions if action else 0):
                if action.getName(index).lower() == wanted:
                    return 0 if action.doAction(index) else 4
            return 4
        return 4
    if command == "settext":
        role, name, text = argv[3], argv[4], argv[5]
        for node, _ in walk_application(app, None):
            if node.getRoleName() == role and (node.name or "") == name:
                try:
                    editable = node.queryEditableText()
                except NotImplementedError:
                    return 4
                return 0 if editable.setTextContents(text) else 4
        return 4
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
