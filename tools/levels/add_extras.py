#!/usr/bin/env python3
"""Sets extras on a named node of a glTF level (a camera's settings).

    add_extras.py LEVEL NODE KEY=VALUE [KEY=VALUE ...]

VALUE becomes a number when it reads as one, else a string. The file keeps
its one-line form, so the script can be run again after a merge.
"""
import json
import sys


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    path, name = argv[1], argv[2]
    with open(path) as f:
        level = json.load(f)
    found = [n for n in level.get("nodes", []) if n.get("name") == name]
    if not found:
        sys.stderr.write("add_extras: %s has no node \"%s\"\n" % (path, name))
        return 2
    extras = found[0].setdefault("extras", {})
    for arg in argv[3:]:
        key, _, value = arg.partition("=")
        try:
            extras[key] = float(value) if "." in value else int(value)
        except ValueError:
            extras[key] = value
    with open(path, "w") as f:
        json.dump(level, f, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
