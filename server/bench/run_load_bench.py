"""The load benchmark on SQLite and on a throwaway PostgreSQL cluster, over
loopback only: a fresh server for each, then prismdash-load-bench against it.

    /usr/bin/python3 server/bench/run_load_bench.py BUILD_DIR [--database=sqlite|postgresql]
        [--server=SERVER_OPTION ...] [load-bench options...]
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "server"))
from board_fixture import Postgres, Server  # noqa: E402

build = os.path.abspath(sys.argv[1])
# --server=OPTION goes to the server, --database=sqlite|postgresql runs on that one only.
extra = [a for a in sys.argv[2:] if not a.startswith(("--server=", "--database="))]
server_options = [a.split("=", 1)[1] for a in sys.argv[2:] if a.startswith("--server=")]
databases = [a.split("=", 1)[1] for a in sys.argv[2:] if a.startswith("--database=")] or ["sqlite", "postgresql"]
replay = os.path.join(here, "..", "..", "tests", "replays", "finish", "timeattack1.replay")
status = 0
for database in databases:
    postgres = None
    try:
        url = "sqlite"
        if database == "postgresql":
            if Postgres.unavailable():
                print("postgresql: skipped,", Postgres.unavailable())
                continue
            postgres = Postgres().start()
            url = postgres.url()
        # Every client comes from 127.0.0.1: only the rate limits are lifted.
        server = Server(os.path.join(build, "server", "prismdash-server"), os.path.join(build, "data"), url,
                        "--per-address", "1000000", "--per-name", "1000000",
                        # Every client of the benchmark comes from the one loopback address.
                        "--per-address-connections", "1000", *server_options)
        try:
            port = server.base.rsplit(":", 1)[1]
            before = os.getloadavg()[0]
            code = os.spawnv(os.P_WAIT, os.path.join(build, "server", "prismdash-load-bench"),
                             ["prismdash-load-bench", port, replay] + extra)
            with open(f"/proc/{server.process.pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            busy = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
            print(f"{database}: load average {before:.1f} before, {os.getloadavg()[0]:.1f} after;"
                  f" the server used {busy:.1f} s of processor time, {len(os.listdir(f'/proc/{server.process.pid}/task'))} threads",
                  flush=True)
            status = status or code
        finally:
            server.stop()
    finally:
        if postgres is not None:
            postgres.stop()
sys.exit(status)
