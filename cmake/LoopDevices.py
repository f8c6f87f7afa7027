#!/usr/bin/env python3
"""The loop devices of a test run (TestFolder.cmake): the kernel makes a new
one, and its node in /dev, when every loop device is taken (losetup -f),
and keeps it after it is freed. A run lists the nodes as it starts and,
as it ends, removes each one made since that nothing is attached to and
nothing holds (the kernel refuses the others), so that the machine's
devices are as they were.

  LoopDevices.py record FILE   writes the names of the loop devices to FILE
  LoopDevices.py remove FILE   removes the free loop devices FILE does not name

A machine without loop devices (no /dev/loop-control) has nothing to do.
"""
import errno
import fcntl
import os
import pathlib
import re
import sys

DEVICES = pathlib.Path("/dev")
CONTROL = DEVICES / "loop-control"
LOOP_CTL_REMOVE = 0x4C81  # linux/loop.h
NODE = re.compile(r"loop(\d+)")


def loop_devices():
    """The numbers of the loop devices the machine has."""
    return sorted(int(match.group(1)) for match in map(NODE.fullmatch, os.listdir(DEVICES)) if match)


def record(path):
    path.write_text("".join(f"loop{number}\n" for number in loop_devices()), encoding="utf-8")


def remove(path):
    """Removes the loop devices made since the record; says which stay."""
    before = {int(match.group(1)) for match in map(NODE.fullmatch, path.read_text(encoding="utf-8").split()) if match}
    made = [number for number in loop_devices() if number not in before]
    if not made:
        return 0
    control = os.open(CONTROL, os.O_RDWR | os.O_CLOEXEC)
    try:
        for number in made:
            try:
                fcntl.ioctl(control, LOOP_CTL_REMOVE, number)
            except OSError as error:
                # Taken again meanwhile, or still held: another run's now.
                why = "in use" if error.errno == errno.EBUSY else error.strerror
                print(f"/dev/loop{number}, made during the run, stays: {why}", file=sys.stderr)
    finally:
        os.close(control)
    return 0


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("record", "remove"):
        print(__doc__, file=sys.stderr)
        return 2
    if not CONTROL.exists():
        return 0
    path = pathlib.Path(sys.argv[2])
    if sys.argv[1] == "record":
        record(path)
        return 0
    return remove(path) if path.is_file() else 0


if __name__ == "__main__":
    sys.exit(main())
