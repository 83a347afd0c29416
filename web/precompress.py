#!/usr/bin/python3
"""Writes each file of the site precompressed beside it, FILE.gz and FILE.br, for a server to
send to a browser that accepts them: the same bytes on every build (gzip without a name or a
time, brotli at its highest quality), with the file's own modification time.

    precompress.py FILE...
"""

import gzip
import os
import subprocess
import sys


def main():
    for path in sys.argv[1:]:
        with open(path, "rb") as source:
            body = source.read()
        with open(path + ".gz", "wb") as out:
            out.write(gzip.compress(body, compresslevel=9, mtime=0))
        subprocess.run(["brotli", "--force", "--quality=11", "--output=" + path + ".br", path], check=True)
        # The file's own time to the nanosecond: a server tells by it that they are of this file
        # (brotli copies the time to the second, and gzip's is the time of writing).
        status = os.stat(path)
        for compressed in (path + ".gz", path + ".br"):
            os.utime(compressed, ns=(status.st_atime_ns, status.st_mtime_ns))
    return 0


if __name__ == "__main__":
    sys.exit(main())
