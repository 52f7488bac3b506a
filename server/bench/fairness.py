"""An honest run beside six long ones from one address: prismdash-server on SQLite, loopback only.

    fairness.py BUILD_DIR [--long 6] [--paused-frames 200000]

Each long replay is a MUGEN run that ends soon after GO and then sits on its result
for --paused-frames frames (200,000: 55 minutes) before it leaves for the title: the
server plays it up to ten minutes past the run's end and refuses it there
(over-limits), the most a replay can make it play beyond its run. They are sent at
once from 127.0.7.1; once the server is playing the first, TIME ATTACK 1 is sent
from 127.0.7.2 and timed."""
import argparse
import concurrent.futures
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "server"))
from board_fixture import Server  # noqa: E402

HEADER = b"prismdash-replay 1 game=1.0.0 mode=mugen variant=normal seed=00000000000000aa\n"


def paused_run(build, paused):
    """The light held, W at frame 250 and again `paused` frames later (it changes nothing: the run has
    ended by then), the light held until the run leaves for the title: that frame, from the headless
    player, is its end."""
    sim = os.path.join(build, "tools", "sim", "prismdash-sim")
    with tempfile.TemporaryDirectory() as folder:
        os.symlink(os.path.join(build, "data"), os.path.join(folder, "data"))
        path = os.path.join(folder, "long.replay")

        def play(body):
            with open(path, "wb") as file:
                file.write(body)
            done = subprocess.run([sim, "--replay", path, "--no-draw", "--dir", folder], capture_output=True,
                                  text=True)
            return done.stdout + done.stderr

        keys = f"31-249 z\n250 w\n{250 + paused} w\n".encode()
        left = int(re.search(r"left for the title in frame (\d+)", play(
            HEADER + keys + f"{251 + paused}-{paused + 5000} z\nend {paused + 9000} range 0\n".encode()))[1])
        # Its end line is the frame it leaves for the title, far past the run's end.
        return HEADER + keys + f"{251 + paused}-{left} z\nend {left} range 0\n".encode()


def post(base, source, name, body):
    host, port = base.split("//")[1].split(":")
    with socket.create_connection((host, int(port)), source_address=(source, 0), timeout=600) as connection:
        connection.sendall(f"POST /api/runs?name={name} HTTP/1.1\r\nHost: board\r\nContent-Length: {len(body)}\r\n"
                           f"Connection: close\r\n\r\n".encode() + body)
        answer = b""
        while True:
            piece = connection.recv(65536)
            if not piece:
                break
            answer += piece
    return int(answer.split()[1]), time.monotonic()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--long", type=int, default=6)
    parser.add_argument("--paused-frames", type=int, default=200000)
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    long_run = paused_run(build, options.paused_frames)
    with open(os.path.join(HERE, "..", "..", "tests", "replays", "finish", "timeattack1.replay"), "rb") as file:
        honest = file.read()
    server = Server(os.path.join(build, "server", "prismdash-server"), os.path.join(build, "data"), "sqlite",
                    "--config", "none")
    try:
        load = os.getloadavg()[0]
        began = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(options.long + 1) as pool:
            longs = [pool.submit(post, server.base, "127.0.7.1", f"Long%20{i}", long_run + f"# {i}\n".encode())
                     for i in range(options.long)]
            # The first long run is being played once the queue holds the others only.
            while True:
                with urllib.request.urlopen(server.base + "/metrics") as answer:
                    queue = re.search(rb"prismdash_verification_queue_length (\d+)", answer.read())
                if queue and int(queue[1]) == options.long - 1:
                    break
                time.sleep(0.05)
            sent = time.monotonic()
            status, answered = post(server.base, "127.0.7.2", "Honest%20Runner", honest)
            print(f"load {load:.1f}: the honest run answered {status} in {answered - sent:.1f} s, "
                  f"beside {options.long} runs of {options.paused_frames} paused frames from one address")
            for number, done in enumerate(concurrent.futures.as_completed(longs), 1):
                status, at = done.result()
                print(f"  long run answered {status} after {at - began:.1f} s")
        print(f"load {os.getloadavg()[0]:.1f} after")
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
