#!/usr/bin/python3
"""Plays a screen reader: finds Mirbel's roll table over AT-SPI, presses the
cell 4k8 and reads what the result box then says."""
import sys
import time

import pyatspi


def find(node, role, depth=0):
    if node is None or depth > 10:
        return None
    if node.getRoleName() == role:
        return node
    for child in node:
        found = find(child, role, depth + 1)
        if found:
            return found
    return None


def mirbel():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Mirbel":
                return app
        time.sleep(0.1)
    sys.exit("mirbel did not appear on the accessibility bus")


app = mirbel()
table = find(app, "table")
result = find(app, "status bar")
print("table:", table.name)
cell = table.queryTable().getAccessibleAt(3, 2)
print("cell:", cell.name)
action = cell.queryAction()
names = [action.getName(i) for i in range(action.nActions)]
print("actions:", ",".join(names))
before = result.name
action.doAction(names.index("Press"))
for _ in range(50):
    if result.name != before:
        break
    time.sleep(0.1)
print("result:", result.name)
print("description:", result.description)
