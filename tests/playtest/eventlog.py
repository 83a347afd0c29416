#!/usr/bin/python3
"""Writes every accessibility event on the bus to standard output, one JSON object a line, as
any program on the bus can receive them: the event's type, where it comes from (the process,
role and name of the source), and what it carries (its details and data).

    /usr/bin/python3 eventlog.py

"ready" is the first line, once the listener is registered; programs started after that send
it every event, because Qt sends only the events that some listener asked for.
"""

import json
import sys

import pyatspi

KINDS = ["object", "window", "focus", "document", "terminal", "mouse"]


def data_text(value):
    """What an event's data says: a text as it is, an object by its name (its address would be
    noise), anything else as printed."""
    if isinstance(value, str):
        return value
    if hasattr(value, "getRoleName"):
        try:
            return value.name or ""
        except Exception:
            return ""
    return "" if value is None else str(value)


def describe(event):
    record = {"type": event.type, "detail1": event.detail1, "detail2": event.detail2, "data": data_text(event.any_data)}
    source = event.source
    try:
        record.update(pid=source.get_process_id(), role=source.getRoleName(), name=source.name or "",
                      description=source.description or "")
    except Exception as error:  # a source gone already still had its event
        record.update(pid=None, role=None, name="", description="", error=str(error))
    return record


def main():
    def write(event):
        print(json.dumps(describe(event), ensure_ascii=False), flush=True)

    pyatspi.Registry.registerEventListener(write, *KINDS)
    print("ready", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
