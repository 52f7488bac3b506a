"""The load benchmark on SQLite and on a throwaway PostgreSQL cluster, over
loopback only: a fresh server for each, then prismdash-load-bench against it.

    /usr/bin/python3 server/bench/run_load_bench.py BUILD_DIR [load-bench options...]
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "server"))
from board_fixture import Postgres, Server  # noqa: E402

build = os.path.abspath(sys.argv[1])
extra = sys.argv[2:]
replay = os.path.join(here, "..", "..", "tests", "replays", "finish", "timeattack1.replay")
status = 0
for database in ["sqlite", "postgresql"]:
    postgres = None
    try:
        url = "sqlite"
        if database == "postgresql":
            if Postgres.unavailable():
                print("postgresql: skipped,", Postgres.unavailable())
                continue
            postgres = Postgres().start()
            url = postgres.url()
        # Every client keeps its connection, and each connection holds a worker thread.
        server = Server(os.path.join(build, "server", "prismdash-server"), os.path.join(build, "data"), url,
                        "--threads", "320", "--connections", "16", "--per-address", "1000000",
                        "--per-name", "1000000")
        try:
            port = server.base.rsplit(":", 1)[1]
            print(f"{database}: ", end="", flush=True)
            code = os.spawnv(os.P_WAIT, os.path.join(build, "server", "prismdash-load-bench"),
                             ["prismdash-load-bench", port, replay] + extra)
            status = status or code
        finally:
            server.stop()
    finally:
        if postgres is not None:
            postgres.stop()
sys.exit(status)
