#!/usr/bin/python3
"""Reads an address as a browser's URL parser would, with Python's urllib: prints one JSON object with
"scheme", "host", "port", "path" (decoded), "segments" (the decoded path segments), "query" (decoded name and
value pairs, in order, blank values kept) and "fragment"."""
import json
import sys
import urllib.parse


def main():
    parts = urllib.parse.urlsplit(sys.argv[1])
    print(json.dumps({
        "scheme": parts.scheme,
        "host": parts.hostname or "",
        "port": parts.port or 0,
        "path": urllib.parse.unquote(parts.path),
        "segments": [urllib.parse.unquote(s) for s in parts.path.split("/")[1:]],
        "query": urllib.parse.parse_qsl(parts.query, keep_blank_values=True, strict_parsing=bool(parts.query)),
        "fragment": parts.fragment,
    }, ensure_ascii=False))


if __name__ == "__main__":
    main()
