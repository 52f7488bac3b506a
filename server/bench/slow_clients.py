"""Readers beside trickling clients: prismdash-server on SQLite, loopback only.

    slow_clients.py BUILD_DIR [--seconds 30] [--tricklers 700] [--addresses 350] [--readers 20]

The tricklers come from 127.1.0.0/16, two to an address, and send an endless
request a byte a second; one the server cuts connects again. The readers, from
127.0.0.1, each ask for a board on a new connection every 100 ms."""
import argparse
import os
import resource
import selectors
import socket
import sys
import threading
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "server"))
from board_fixture import Server  # noqa: E402

REQUEST = b"GET /api/boards/timeattack/1/normal HTTP/1.1\r\nHost: board\r\nX-Padding: " + b"x" * 100000


def trickle(base, count, addresses, until, tally):
    host, port = base.split("//")[1].split(":")
    chooser = selectors.DefaultSelector()
    sockets = {}

    def connect(number):
        source = f"127.1.{number // 2 % addresses // 250}.{1 + number // 2 % addresses % 250}"
        try:
            connection = socket.create_connection((host, int(port)), timeout=5, source_address=(source, 0))
        except OSError:
            tally["refused"] += 1
            return
        connection.setblocking(False)
        sockets[number] = [connection, 0]
        chooser.register(connection, selectors.EVENT_READ, number)
        tally["connections"] += 1

    for number in range(count):
        connect(number)
    while time.monotonic() < until:
        tick = time.monotonic() + 1
        for number, entry in list(sockets.items()):
            connection, sent = entry
            try:
                connection.send(REQUEST[sent % len(REQUEST):sent % len(REQUEST) + 1])
                entry[1] += 1
            except OSError:
                pass
        while time.monotonic() < tick:
            for key, _ in chooser.select(timeout=max(0, tick - time.monotonic())):
                number = key.data
                connection = sockets.pop(number)[0]
                chooser.unregister(connection)
                connection.close()
                tally["cut"] += 1
                connect(number)
    for connection, _ in sockets.values():
        connection.close()


def read(base, until, latencies, failures):
    while time.monotonic() < until:
        start = time.monotonic()
        try:
            with urllib.request.urlopen(base + "/api/boards/timeattack/1/normal", timeout=30) as answer:
                answer.read()
                ok = answer.status == 200
        except OSError:
            ok = False
        (latencies if ok else failures).append(time.monotonic() - start)
        time.sleep(0.1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--tricklers", type=int, default=700)
    parser.add_argument("--addresses", type=int, default=350)
    parser.add_argument("--readers", type=int, default=20)
    options = parser.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 8192), hard))
    build = os.path.abspath(options.build)
    server = Server(os.path.join(build, "server", "prismdash-server"), os.path.join(build, "data"),
                    "sqlite", "--config", "none")
    try:
        until = time.monotonic() + options.seconds
        tally = {"connections": 0, "cut": 0, "refused": 0}
        latencies, failures = [], []
        threads = [threading.Thread(target=trickle, args=(server.base, options.tricklers, options.addresses,
                                                             until, tally))]
        threads += [threading.Thread(target=read, args=(server.base, until, latencies, failures))
                    for _ in range(options.readers)]
        load = os.getloadavg()[0]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        latencies.sort()
        p = lambda q: latencies[min(len(latencies) - 1, int(q * len(latencies)))] * 1000 if latencies else 0
        print(f"{options.tricklers} tricklers from {options.addresses} addresses, {options.readers} readers, "
              f"{options.seconds:.0f} s, load {load:.1f} before and {os.getloadavg()[0]:.1f} after")
        print(f"reads: {len(latencies)} answered, {len(failures)} failed; median {p(0.5):.1f} ms, "
              f"p99 {p(0.99):.1f} ms, slowest {p(1.0):.1f} ms")
        print(f"tricklers: {tally['connections']} connections, {tally['cut']} cut by the server, "
              f"{tally['refused']} refused")
        return 0 if not failures else 1
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
