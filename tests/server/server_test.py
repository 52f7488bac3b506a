"""prismdash-server end to end: the real server on a free port, over HTTP, on
SQLite or on a throwaway PostgreSQL cluster (the same cases for both).

    server_test.py SERVER DATA_DIR FINISH_REPLAYS_DIR SIM sqlite|postgresql
"""
import concurrent.futures
import hashlib
import http.client
import json
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from board_fixture import SKIP, Postgres, Server, wait_until

PROGRAM, DATA, FINISH, SIM, DATABASE = sys.argv[1:6]
server = None
postgres = None


def replay(name):
    with open(os.path.join(FINISH, name), "rb") as file:
        return file.read()


def another_copy(text, tag):
    """The same run with a comment after its end: another file, the same play."""
    return text + b"# " + tag.encode() + b"\n"


def with_end(text, end_line):
    lines = text.rstrip(b"\n").split(b"\n")
    return b"\n".join(lines[:-1] + [end_line]) + b"\n"


def sim_says(body):
    """What the headless player says of a replay: its result line, or its complaint."""
    with tempfile.TemporaryDirectory() as folder:
        os.symlink(os.path.abspath(DATA), os.path.join(folder, "data"))
        path = os.path.join(folder, "run.replay")
        with open(path, "wb") as file:
            file.write(body)
        played = subprocess.run([SIM, "--replay", path, "--no-draw", "--dir", folder], capture_output=True,
                                text=True)
    return played.stdout + played.stderr


MUGEN_RUNS = {}


def mugen_run(jump, variant="normal"):
    """A MUGEN run of its own for each jump frame, as the game records it: the light held from the
    start until the run leaves for the title, one jump; the end line is the headless player's."""
    if (jump, variant) in MUGEN_RUNS:
        return MUGEN_RUNS[(jump, variant)]
    header = f"prismdash-replay 1 game=1.0.0 mode=mugen variant={variant} seed=00000000000000aa\n".encode()
    jumps = f"{jump}-{jump + 10} x\n".encode()
    left = re.search(r"left for the title in frame (\d+)", sim_says(header + b"31-5000 z\n" + jumps + b"end 9000 range 0\n"))
    assert left, "the light held never left the run for the title"
    body = header + f"31-{left[1]} z\n".encode() + jumps
    played = sim_says(body + f"end {left[1]} range 0\n".encode()).split()
    assert played[0] == "range", played
    MUGEN_RUNS[(jump, variant)] = body + f"end {left[1]} range {played[1]}\n".encode()
    return MUGEN_RUNS[(jump, variant)]


def mugen_replay():
    return mugen_run(300)


def mugen_at(index, variant="normal"):
    return mugen_run(307 + 7 * index, variant)


def mugen_runs(count, variant="normal", first=0):
    """Runs of their own: a jump a few frames apart after GO plays otherwise, however alike they end
    (in the dark the runner has fallen before a jump from the fourteenth on)."""
    jumps = [307 + 7 * i for i in range(first, first + count)]
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        return list(pool.map(lambda jump: mugen_run(jump, variant), jumps))


def setUpModule():
    global server, postgres
    url = "sqlite"
    if DATABASE == "postgresql":
        postgres = Postgres().start()
        url = postgres.url()
    # Rate limits high: the flood case has a server of its own. The queue holds the crowd of runs sent at
    # once from this one address (an address may fill half of it).
    server = Server(PROGRAM, DATA, url, "--per-address", "100000", "--per-name", "100000", "--queue", "32")


def tearDownModule():
    if server is not None:
        server.stop()
    if postgres is not None:
        postgres.stop()


def board(path):
    status, body = server.json("GET", "/api/boards/" + path)
    assert status == 200, (status, body)
    return body["entries"]


class VerifiedRuns(unittest.TestCase):
    def test_a_finished_run_is_played_kept_and_given_back_byte_for_byte(self):
        text = another_copy(replay("timeattack2.replay"), "kept")
        status, body = server.submit("Kept Runner", text)
        self.assertEqual(status, 201, body)
        self.assertEqual(body["time"], 4580)
        self.assertEqual(body["board"], "timeattack/2/normal")
        self.assertRegex(body["token"], r"^[0-9a-f]{64}$")
        self.assertIn(body["id"], [entry["id"] for entry in board("timeattack/2/normal")])
        status, _, stored = server.request("GET", f"/api/runs/{body['id']}/replay")
        self.assertEqual((status, stored), (200, text))

        # The same file again is the same entry, whoever sends it.
        status, again = server.submit("Someone Else", text)
        self.assertEqual((status, again["id"], again["duplicate"], again["name"]), (200, body["id"], True, "Kept Runner"))
        self.assertNotIn("token", again)
        names = [entry["name"] for entry in board("timeattack/2/normal")]
        self.assertNotIn("Someone Else", names)

    def test_places_follow_each_players_best(self):
        # Three runs of their own that end at the same range.
        one, two, again = mugen_runs(3, first=14)
        self.assertEqual(one.split(b" range ")[-1], two.split(b" range ")[-1])
        first = server.submit("Place One", one)[1]
        token = first["token"]
        second = server.submit("Place Two", two)[1]
        self.assertEqual(second["place"], first["place"] + 1)  # a tie goes to the run kept first
        # A second run of the same player is still one line on the board.
        status, later = server.submit("place one", again, token)
        self.assertEqual((status, later["name"]), (201, "Place One"), later)
        entries = [(e["name"], e["range"]) for e in board("mugen/0/normal?limit=100")]
        self.assertEqual(entries.index(("Place One", first["range"])) + 1,
                         entries.index(("Place Two", first["range"])))
        self.assertEqual([name for name, _ in entries].count("Place One"), 1)

    def test_a_mugen_run_keeps_its_exact_range(self):
        text = mugen_replay()
        status, body = server.submit("Far Runner", text)
        self.assertEqual(status, 201, body)
        recorded = float(text.split(b"range ")[-1])
        self.assertEqual(body["range"], recorded)
        self.assertIn((body["id"], recorded), [(e["id"], e["range"]) for e in board("mugen/0/normal?limit=100")])

    def test_a_long_replay_sent_as_curl_sends_it(self):
        # curl --data-binary says application/x-www-form-urlencoded; the body is still the replay.
        text = another_copy(replay("timeattack1-dark.replay"), "curl")
        self.assertGreater(len(text), 8192)
        status, body = server.json("POST", "/api/runs?name=Curl%20User", text,
                                   {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual((status, body.get("time")), (201, 7846), body)

    def test_a_kept_run_is_on_its_board_at_once_and_on_another_servers_soon(self):
        # Both servers keep the top of a board in memory for a moment.
        other = Server(PROGRAM, DATA, server.database)
        try:
            key = "timeattack/2/dark"
            self.assertEqual(other.json("GET", "/api/boards/" + key)[0], 200)
            # A reader keeps the board asked for while the run is played, so it is always freshly kept.
            played = threading.Event()

            def keep_reading():
                while not played.is_set():
                    board(key)

            reader = threading.Thread(target=keep_reading)
            reader.start()
            try:
                status, body = server.submit("At Once", another_copy(replay("timeattack2-dark.replay"), "at once"))
            finally:
                played.set()
                reader.join()
            self.assertEqual(status, 201, body)
            self.assertIn(body["id"], [entry["id"] for entry in board(key)])
            wait_until(lambda: body["id"] in [entry["id"] for entry in other.json("GET", "/api/boards/" + key)[1]
                                              ["entries"]], "the run on the other server's board")
        finally:
            other.stop()

    def test_board_addresses(self):
        for path, status in [("timeattack/1/normal", 200), ("mugen/0/dark", 200), ("timeattack/0/normal", 404),
                             ("timeattack/4/dark", 404), ("mugen/1/normal", 404), ("race/1/normal", 404),
                             ("timeattack/1/light", 404), ("timeattack/1/normal?limit=0", 400),
                             ("timeattack/1/normal?limit=101", 400), ("timeattack/1/normal?offset=-1", 400),
                             ("timeattack/1/normal?limit=x", 400)]:
            got, body = server.json("GET", "/api/boards/" + path)
            self.assertEqual(got, status, (path, body))
            if status != 200:
                self.assertIn("error", body)
        self.assertEqual(server.json("GET", "/api/runs/999999/replay")[0], 404)
        self.assertEqual(server.json("GET", "/healthz"), (200, {"status": "ok", "schema": 3}))


class Cheats(unittest.TestCase):
    """Each gets its own answer, nothing of it is kept, and the server goes on."""

    def refused(self, name, text, status, reason, token=None):
        got, body = server.submit(name, text, token)
        self.assertEqual((got, body.get("reason")), (status, reason), body)
        self.assertTrue(body["error"])
        return body

    def assert_nothing_kept_for(self, name):
        for key in ["timeattack/1/normal", "timeattack/1/dark", "mugen/0/normal"]:
            self.assertNotIn(name, [entry["name"] for entry in board(key)])

    def test_a_claimed_clock_never_reaches_the_board(self):
        # The course plays the same on any clock: the board counts the play's frames from GO to the finish.
        text = replay("timeattack1.replay")
        no_clock = b"\n".join(line for line in text.split(b"\n") if not line.startswith(b"clock "))
        cases = [
            ("a better time", with_end(text, b"end 3533 time 4999")),
            ("a clock that stands still", no_clock.replace(b"\n", b"\nclock 31 0\n", 1)),
            ("8 ms frames", no_clock.replace(b"seed=", b"clock=8 seed=", 1)),
            ("the true clock", text),
        ]
        first = None
        for what, body in cases:
            with self.subTest(what):
                status, answer = server.submit("Clock Liar", body, "c" * 64)
                self.assertEqual((status, answer.get("time")), (201, 5278), answer)
                first = first or answer["id"]
                self.assertEqual(answer["id"], first)
        self.assertEqual([(e["name"], e["time"]) for e in board("timeattack/1/normal") if e["name"] == "Clock Liar"],
                         [("Clock Liar", 5278)])

    def test_a_copy_of_anothers_run_is_theirs(self):
        text = replay("timeattack3.replay")
        status, owner = server.submit("Run Owner", text)
        self.assertEqual(status, 201, owner)
        lines = text.rstrip(b"\n").split(b"\n")
        cases = [
            ("a comment after its end", another_copy(text, "mine now")),
            ("trailing spaces", b"\n".join(line + b"  " for line in lines) + b"\n"),
            ("CRLF line ends", text.replace(b"\n", b"\r\n")),
            ("10 ms cut from its clock", text.replace(b"\nclock 31 500 ", b"\nclock 31 490 ", 1)),
            ("no clock at all", b"\n".join(line for line in lines if not line.startswith(b"clock ")) + b"\n"),
        ]
        for what, body in cases:
            with self.subTest(what):
                status, answer = server.submit("Run Thief", body)
                self.assertEqual((status, answer.get("name"), answer.get("id"), answer.get("duplicate")),
                                 (200, "Run Owner", owner["id"], True), answer)
                self.assertNotIn("token", answer)
        self.assertEqual([e["name"] for e in board("timeattack/3/normal?limit=100")].count("Run Owner"), 1)
        self.assert_nothing_kept_for("Run Thief")
        self.assertNotIn("Run Thief", [e["name"] for e in board("timeattack/3/normal?limit=100")])

    def test_a_replay_is_played_only_to_its_runs_end(self):
        run = mugen_run(307)
        body, end = run.rsplit(b"end ", 1)
        left = int(end.split()[0])
        claim = end.split(b" ", 1)[1]
        header = run.split(b"\n")[0] + b"\n"
        cases = [
            ("a second run through the title",
             body + f"{left + 90}-{left + 95} z\n{left + 400}-{left + 405} z\n".encode() +
             f"end {left + 3000} ".encode() + claim, 422, "not-the-run"),
            ("an end line long after the run's end", body + f"end {left + 600} ".encode() + claim, 422, "not-the-run"),
            ("an end line before the run's end", header + b"31-500 z\nend 500 " + claim, 422, "not-finished"),
            ("31 frames", header + b"end 31 range 0\n", 422, "not-finished"),
            ("never past Ready", header + b"31-150 z\nend 150 range 0\n", 422, "not-finished"),
        ]
        for what, text, status, reason in cases:
            with self.subTest(what):
                self.refused("Past The End", text, status, reason)
        self.assertNotIn("Past The End", [e["name"] for e in board("mugen/0/normal?limit=100")])

    def test_a_name_like_a_taken_one(self):
        first, second = mugen_runs(2, first=30)
        status, owner = server.submit("Alice Runner", first)
        self.assertEqual(status, 201, owner)
        for name in ["AIice Runner", "A1ice Runner", "Alice  Runner", "ALlCE RUNNER", "A|ice Runner"]:
            with self.subTest(name):
                body = self.refused(name, second, 403, "look-alike")
                self.assertIn("Alice Runner", body["error"])
        self.refused("ALICE RUNNER", second, 401, "token-needed")
        self.assertEqual(server.submit("Alice Runner", second, owner["token"])[0], 201)

    def test_a_run_claimed_for_what_its_play_does_not_do(self):
        text = replay("timeattack1.replay")
        cases = [
            # Played as labelled, the keys leave the run for the title before the end line.
            ("relabelled dark", text.replace(b"variant=normal", b"variant=dark", 1), 422, "not-the-run"),
            ("relabelled stage 2", text.replace(b"stage=1", b"stage=2", 1), 422, "not-the-run"),
            ("another seed", re.sub(rb"seed=[0-9a-f]{16}", b"seed=00000000000000ff", text, count=1), 422,
             "not-the-run"),
            # Its keys go on after the frame its end line names.
            ("ended sooner", with_end(text, b"end 3000 time 5278"), 400, "damaged"),
            ("a longer MUGEN range", re.sub(rb"range [0-9.]+\n$", b"range 99999\n", mugen_run(314)), 422, "mismatch"),
            ("a MUGEN run claimed as a time", re.sub(rb"range [0-9.]+\n$", b"time 100\n", mugen_run(314)), 400,
             "damaged"),
        ]
        for what, body, status, reason in cases:
            with self.subTest(what):
                self.refused("Liar Four", body, status, reason)
        self.assert_nothing_kept_for("Liar Four")
        for key in ["timeattack/1/dark", "timeattack/2/normal"]:
            self.assertNotIn("Liar Four", [entry["name"] for entry in board(key)])

    def test_an_edited_input_stream(self):
        lines = replay("timeattack1.replay").split(b"\n")
        keys = [i for i, line in enumerate(lines) if re.match(rb"^\d+(-\d+)? ", line)]
        edited = lines[:]
        del edited[keys[len(keys) // 2]]  # one press fewer, the same claim
        self.refused("Liar Two", b"\n".join(edited), 422, "not-the-run")
        self.assert_nothing_kept_for("Liar Two")

    def test_damaged_files(self):
        text = replay("timeattack1.replay")
        cases = [
            ("truncated", text[: len(text) // 2], 400, "damaged"),
            ("empty", b"", 400, "damaged"),
            ("not a replay", b"GET / HTTP/1.1\r\n\r\n", 400, "damaged"),
            ("binary", text.replace(b"time 5278", b"time 5278\x00"), 400, "damaged"),
            ("other version", text.replace(b"game=1.0.0", b"game=0.9.0"), 422, "other-version"),
            ("ran off the end", with_end(text, b"end 3533 unfinished"), 422, "not-finished"),
            ("fell", with_end(text, b"end 3533 fell"), 422, "not-finished"),
            ("over the frame limit", with_end(text, b"end 300000 time 5278"), 413, "over-limits"),
        ]
        for what, body, status, reason in cases:
            with self.subTest(what):
                self.refused("Damage Case", body, status, reason)
        self.assert_nothing_kept_for("Damage Case")

    def test_an_oversized_body_is_refused_before_it_is_read(self):
        # Only the headers are sent: the answer comes without waiting for 5 MB.
        host, port = server.base.split("//")[1].split(":")
        connection = http.client.HTTPConnection(host, int(port), timeout=60)
        connection.putrequest("POST", "/api/runs?name=Big%20Sender")
        connection.putheader("Content-Type", "text/plain")
        connection.putheader("Content-Length", str(5 * 1024 * 1024))
        connection.endheaders()
        response = connection.getresponse()
        body = json.loads(response.read())
        connection.close()
        self.assertEqual((response.status, body["reason"]), (413, "over-limits"), body)
        self.assertEqual(server.json("GET", "/healthz")[0], 200)

    def test_an_oversized_body_sent_without_its_length_is_cut_at_the_limit(self):
        # Chunked, the body says its size only as it comes: the server stops reading at 4 MB.
        connection = http.client.HTTPConnection(*server.base.split("//")[1].split(":"), timeout=120)
        chunks = (b"x" * 65536 for _ in range(4 * 16 + 1))
        connection.request("POST", "/api/runs?name=Chunked%20Sender", chunks, {"Content-Type": "text/plain"},
                           encode_chunked=True)
        response = connection.getresponse()
        body = json.loads(response.read())
        connection.close()
        self.assertEqual((response.status, body["reason"]), (413, "over-limits"), body)
        self.assertEqual(server.json("GET", "/healthz")[0], 200)

    def test_names(self):
        text = another_copy(replay("timeattack1-dark.replay"), "names")
        for name in ["ab", "x" * 17, "tab\there", "bell\x07", "new\nline", " lead", "trail ", "caf\u00e9", "\u202eevil"]:
            with self.subTest(repr(name)):
                self.refused(name, text, 400, "bad-name")
        self.assertEqual(server.json("POST", "/api/runs", text, {"Content-Type": "text/plain"})[1]["reason"], "bad-name")

    def test_sql_metacharacters_are_just_a_name(self):
        name = "'; DROP TABLE--"
        first, second = mugen_runs(2, first=8)
        status, body = server.submit(name, first)
        self.assertEqual(status, 201, body)
        self.assertIn(name, [entry["name"] for entry in board("mugen/0/normal?limit=100")])
        name2 = 'x" OR 1=1 --'
        status, body = server.submit(name2, second)
        self.assertEqual((status, body["name"]), (201, name2), body)
        self.assertEqual(server.json("GET", "/healthz")[0], 200)

    def test_a_token_for_another_name(self):
        first, second, third = mugen_runs(3, first=3)
        owner = server.submit("Token Owner", first)[1]
        other = server.submit("Token Other", second)[1]
        self.refused("Token Owner", third, 401, "token-needed")
        self.refused("TOKEN OWNER", third, 401, "token-needed")
        self.refused("Token Owner", third, 403, "wrong-token", other["token"])
        self.refused("Token Owner", third, 403, "wrong-token", "0" * 64)
        status, body = server.submit("Token Owner", third, owner["token"])
        self.assertEqual(status, 201, body)
        self.assertEqual([e["name"] for e in board("mugen/0/normal")].count("Token Owner"), 1)

    def test_a_token_made_by_the_game(self):
        # The game makes its own secret before its first run: a lost answer loses nothing.
        secret = "f" * 20 + "0123456789abcdef0123456789abcdef0123456789ab"
        first, second = mugen_runs(2, first=6)
        status, body = server.submit("Own Secret", first, secret)
        self.assertEqual(status, 201, body)
        self.assertNotIn("token", body)
        # The answer was lost and the game sends the run again: the same answer.
        self.assertEqual(server.submit("Own Secret", first, secret), (201, body))
        self.assertEqual(server.submit("own secret", second, secret)[0], 201)
        self.refused("Own Secret", another_copy(first, "no token"), 401, "token-needed")
        self.refused("Own Secret", another_copy(first, "other secret"), 403, "wrong-token", "e" * 64)
        for what, token in [("short", "abc"), ("blank inside", "a" * 20 + " " + "b" * 20), ("not ascii", "\u00e9" * 40)]:
            with self.subTest(what):
                got, answer = server.json("POST", "/api/runs?name=Own%20Secret", first,
                                          {"Authorization": "Bearer " + token.encode().decode("latin-1")})
                self.assertEqual((got, answer["reason"]), (400, "bad-token"), answer)
        self.assertEqual([e["name"] for e in board("mugen/0/normal")].count("Own Secret"), 1)

    def test_many_at_once_lose_nothing(self):
        copies = [(f"Crowd {i:02}", run) for i, run in enumerate(mugen_runs(12, "dark"))]
        with concurrent.futures.ThreadPoolExecutor(12) as pool:
            answers = list(pool.map(lambda item: server.submit(*item), copies))
        self.assertEqual([status for status, _ in answers], [201] * 12, answers)
        names = [e["name"] for e in board("mugen/0/dark?limit=100")]
        self.assertEqual(sorted(name for name in names if name.startswith("Crowd ")), [name for name, _ in copies])


SCHEMA_ONE = """
CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL);
INSERT INTO schema_migrations VALUES (1, '2026-01-01T00:00:00Z');
CREATE TABLE players (id {id}, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, token_hash TEXT NOT NULL,
  created_at TEXT NOT NULL);
CREATE TABLE runs (id {id}, player_id BIGINT NOT NULL REFERENCES players(id), board TEXT NOT NULL,
  result TEXT NOT NULL, rank_key DOUBLE PRECISION NOT NULL, frames INTEGER NOT NULL, game TEXT NOT NULL,
  replay_sha256 TEXT NOT NULL UNIQUE, replay TEXT NOT NULL, submitted_at TEXT NOT NULL);
CREATE TABLE bests (board TEXT NOT NULL, player_id BIGINT NOT NULL REFERENCES players(id),
  run_id BIGINT NOT NULL REFERENCES runs(id), rank_key DOUBLE PRECISION NOT NULL, PRIMARY KEY (board, player_id));
INSERT INTO players (name, name_key, token_hash, created_at) VALUES
  ('Old Alice', 'old alice', '{alice}', '2026-01-01T00:00:00Z'),
  ('Old AIice', 'old aiice', '{aiice}', '2026-01-01T00:00:00Z');
"""


class Upgrade(unittest.TestCase):
    def test_names_and_tokens_kept_before_look_alikes_were_one_name_keep_working(self):
        tokens = {"alice": "a" * 64, "aiice": "b" * 64}
        script = SCHEMA_ONE.format(
            id="INTEGER PRIMARY KEY" if DATABASE == "sqlite" else "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY",
            **{name: hashlib.sha256(token.encode()).hexdigest() for name, token in tokens.items()})
        folder = tempfile.mkdtemp(prefix="prismdash-upgrade-")
        if DATABASE == "sqlite":
            url = os.path.join(folder, "old.sqlite")
            with sqlite3.connect(url) as database:
                database.executescript(script)
        else:
            url = postgres.create_database("upgrade")
            postgres.run_sql("upgrade", script)
        old = Server(PROGRAM, DATA, url)
        try:
            self.assertEqual(old.json("GET", "/healthz"), (200, {"status": "ok", "schema": 3}))
            first, second = mugen_runs(2, first=32)
            self.assertEqual(old.submit("Old AIice", first, tokens["aiice"])[0], 201)
            self.assertEqual(old.submit("Old Alice", second, tokens["alice"])[0], 201)
            self.assertEqual(old.submit("Old A1ice", another_copy(first, "new"))[1]["reason"], "look-alike")
        finally:
            old.stop()
            shutil.rmtree(folder, ignore_errors=True)


def admin(*words, database=None):
    """prismdash-server admin on the shared server's database: (status, stdout, stderr)."""
    done = subprocess.run([PROGRAM, "admin", "--database", database or server.database, *words],
                          capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def names_on(key):
    return [entry["name"] for entry in board(key + "?limit=100")]


def ids_on(key):
    return [entry["id"] for entry in board(key + "?limit=100")]


class Moderation(unittest.TestCase):
    """The admin command beside the running server, on its database; the server
    shows a change within the second it keeps a board in memory."""

    def changed(self, *words):
        status, out, err = admin(*words)
        self.assertEqual(status, 0, (words, out, err))
        return out

    def test_a_hidden_run_leaves_every_board_and_only_the_admin_command_gives_it(self):
        # Two runs of one player, the first the better.
        key = "mugen/0/normal"
        text = mugen_at(17)
        first = server.submit("Hide Me", text)[1]
        second = server.submit("Hide Me", mugen_at(23), first["token"])[1]
        self.assertIn(first["id"], ids_on(key))
        self.changed("hide", str(first["id"]), "--reason", "a test of hiding")
        # The player's next best takes the place; with it hidden too, the name leaves the board.
        wait_until(lambda: second["id"] in ids_on(key) and first["id"] not in ids_on(key), "the next best shown")
        self.changed("hide", str(second["id"]), "--reason", "and the other")
        wait_until(lambda: "Hide Me" not in names_on(key), "the name off the board")
        self.assertEqual(server.json("GET", f"/api/runs/{first['id']}/replay")[0], 404)
        self.assertEqual(server.submit("Someone", text)[1].get("reason"), "hidden")
        self.assertEqual(server.submit("Someone", another_copy(text, "the same play"))[1].get("reason"), "hidden")
        status, out, _ = admin("replay", str(first["id"]))
        self.assertEqual((status, out.encode()), (0, text))
        listing = self.changed("list", "--name", "hide me")
        self.assertRegex(listing, rf"(?m)^{first['id']} +Hide Me +{key} +range [0-9.]+ .* hidden$")
        self.assertIn(str(second["id"]), self.changed("list", "--hidden"))

        self.changed("unhide", str(first["id"]), "--reason", "a mistake")
        wait_until(lambda: first["id"] in ids_on(key), "the run back on its board")
        audit = self.changed("audit", "--latest", "3").splitlines()
        self.assertRegex(audit[0], rf"unhide +run {first['id']} +a mistake$")
        self.assertRegex(audit[2], rf"hide +run {first['id']} +a test of hiding$")

    def test_a_ban_hides_the_names_runs_refuses_its_next_and_lifting_it_brings_them_back(self):
        boards = ["mugen/0/normal", "mugen/0/dark"]
        token = server.submit("Banned Runner", mugen_at(18))[1]["token"]
        third = server.submit("Banned Runner", mugen_at(12, "dark"), token)[1]
        # Hidden on its own before the ban, it stays hidden after it.
        extra = server.submit("Banned Runner", mugen_at(19), token)[1]
        self.changed("hide", str(extra["id"]), "--reason", "on its own")
        self.assertIn("2 runs", self.changed("ban", "banned runner", "--reason", "abuse"))
        wait_until(lambda: all("Banned Runner" not in names_on(key) for key in boards), "the name off every board")
        status, body = server.submit("Banned Runner", mugen_at(20), token)
        self.assertEqual((status, body.get("reason")), (403, "banned"), body)
        self.assertEqual(admin("unhide", str(third["id"]), "--reason", "no")[0], 1)

        self.assertIn("2 runs", self.changed("unban", "Banned Runner", "--reason", "appeal"))
        wait_until(lambda: all("Banned Runner" in names_on(key) for key in boards), "the name back on its boards")
        self.assertRegex(self.changed("list", "--name", "Banned Runner").splitlines()[-1], rf"^{extra['id']} .* hidden$")

    def test_a_renamed_player_keeps_runs_and_token(self):
        key = "mugen/0/normal"
        old = server.submit("Old Name", mugen_at(22))[1]
        self.assertEqual(server.submit("Taken Name", mugen_at(24))[0], 201)
        self.changed("rename", "Old Name", "New Name", "--reason", "asked for it")
        wait_until(lambda: "New Name" in names_on(key) and "Old Name" not in names_on(key), "the new name shown")
        status, body = server.submit("new name", mugen_at(25), old["token"])
        self.assertEqual((status, body.get("name")), (201, "New Name"), body)
        for words, message in [(["New Name", "taken name"], "belongs to another player"),
                               (["New Name", "Taken  Name"], "reads like 'Taken Name'"),
                               (["New Name", "x"], "cannot be a name"), (["Nobody Here", "Fresh"], "no player")]:
            with self.subTest(words):
                status, _, err = admin("rename", *words, "--reason", "r")
                self.assertEqual(status, 1, err)
                self.assertIn(message, err)

    def test_bad_command_lines_answer_in_one_line_and_change_nothing(self):
        before = self.changed("audit", "--latest", "1000")
        missing = os.path.join(tempfile.gettempdir(), "prismdash-no-such-board.sqlite")
        cases = [
            ([], 2, "which action"),
            (["vanish", "1"], 2, "not an action"),
            (["hide", "1"], 2, "needs --reason"),
            (["hide", "one", "--reason", "r"], 2, "not a run number"),
            (["hide", "999999", "--reason", "r"], 1, "no run 999999"),
            (["ban", "--reason", "r"], 2, "ban takes one name"),
            (["ban", "Never Seen", "--reason", "r"], 1, "no player is named 'Never Seen'"),
            (["list"], 2, "--name NAME or --hidden"),
            (["audit", "--latest", "0"], 2, "--latest"),
            (["hide", "1", "--reason"], 2, "needs a value"),
        ]
        for words, status, message in cases:
            with self.subTest(words):
                got, out, err = admin(*words)
                self.assertEqual((got, out), (status, ""), err)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertIn(message, err)
        if DATABASE == "sqlite":
            got, _, err = admin("list", "--hidden", database=missing)
            self.assertEqual(got, 1, err)
            self.assertIn("no board database", err)
            self.assertFalse(os.path.exists(missing))
        self.assertEqual(self.changed("audit", "--latest", "1000"), before)


ALL_BOARDS = [f"timeattack/{stage}/{variant}" for stage in (1, 2, 3) for variant in ("normal", "dark")] + \
             [f"mugen/0/{variant}" for variant in ("normal", "dark")]
FINISHED = ["timeattack1.replay", "timeattack2.replay", "timeattack3.replay", "timeattack1-dark.replay",
            "timeattack2-dark.replay", "timeattack3-dark.replay"]


def all_boards(of):
    return {key: of.json("GET", f"/api/boards/{key}?limit=100") for key in ALL_BOARDS}


class Backups(unittest.TestCase):
    """A board copied while runs are sent and read, then served anew from the copy."""

    def setUp(self):
        self.database = "sqlite" if DATABASE == "sqlite" else postgres.create_database(f"live_{self.id()[-8:]}")
        self.live = Server(PROGRAM, DATA, self.database, "--per-address", "100000", "--per-name", "100000")
        self.folder = tempfile.mkdtemp(prefix="prismdash-backup-")
        self.restored = None

    def tearDown(self):
        self.live.stop()
        if self.restored is not None:
            self.restored.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def back_up(self, out):
        if DATABASE == "sqlite":
            done = subprocess.run([PROGRAM, "backup", "--database", self.live.database, out], capture_output=True,
                                  text=True, timeout=300)
        else:  # the README's line
            done = subprocess.run(["pg_dump", "--format=custom", "--file", out, self.live.database],
                                  capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def restore(self, backup, tag):
        if DATABASE == "sqlite":
            target = os.path.join(self.folder, f"restored-{tag}.sqlite")
            done = subprocess.run([PROGRAM, "restore", "--database", target, backup], capture_output=True, text=True,
                                  timeout=300)
        else:
            target = postgres.create_database(f"restored_{tag}")
            done = subprocess.run(["pg_restore", "--dbname", target, backup], capture_output=True, text=True,
                                  timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        if self.restored is not None:
            self.restored.stop()
        self.restored = Server(PROGRAM, DATA, target)
        return self.restored

    def test_a_backup_under_load_restores_into_a_server_with_the_same_boards(self):
        global LOAD_RUNS
        LOAD_RUNS = [replay(name) for name in FINISHED] + mugen_runs(12) + mugen_runs(12, "dark")
        kept = []  # (id, replay) of each run kept, in the order their answers came
        stop = threading.Event()

        def send(worker):
            number = 0
            while not stop.is_set():
                # Runs of their own: a copy of a kept run is answered with that run, not kept again.
                text = LOAD_RUNS[(worker + 2 * number) % len(LOAD_RUNS)]
                status, body = self.live.submit(f"Load {worker} {number % 5}", text, tokens.get((worker, number % 5)))
                if status == 201 and body["id"] not in [run_id for run_id, _ in kept]:
                    tokens.setdefault((worker, number % 5), body.get("token"))
                    kept.append((body["id"], text))
                number += 1

        def read():
            while not stop.is_set():
                all_boards(self.live)

        tokens = {}
        threads = [threading.Thread(target=send, args=(worker,)) for worker in range(2)] + \
                  [threading.Thread(target=read) for _ in range(2)]
        for thread in threads:
            thread.start()
        try:
            wait_until(lambda: len(kept) >= 4, "some runs kept before the backup", 600)
            before = list(kept)
            under_load = os.path.join(self.folder, "under-load.backup")
            said = self.back_up(under_load)
            wait_until(lambda: len(kept) >= len(before) + 2, "runs kept after the backup", 600)
        finally:
            stop.set()
            for thread in threads:
                thread.join()
        if DATABASE == "sqlite":
            self.assertRegex(said, r"^backed up .* \(\d+ runs of \d+ players, schema \d+\)$")

        # Every run kept before the backup began is in it, byte for byte; each board it serves is whole.
        restored = self.restore(under_load, "load")
        for run_id, text in before:
            self.assertEqual(restored.request("GET", f"/api/runs/{run_id}/replay")[::2], (200, text))
        for key, (status, body) in all_boards(restored).items():
            self.assertEqual(status, 200, body)
            for entry in body["entries"]:
                self.assertEqual(restored.request("GET", entry["replay"])[0], 200, entry)

        # Once quiet, a copy serves exactly the boards the live server serves.
        quiet = os.path.join(self.folder, "quiet.backup")
        self.back_up(quiet)
        expected = all_boards(self.live)
        self.assertEqual(all_boards(self.restore(quiet, "quiet")), expected)
        self.assertTrue(any(body["entries"] for _, body in expected.values()))

    def test_bad_backups_and_restores_answer_in_one_line_and_leave_nothing(self):
        if DATABASE != "sqlite":
            self.skipTest("PostgreSQL's own pg_dump and pg_restore")
        not_a_board = os.path.join(self.folder, "not-a-board")
        with open(not_a_board, "w") as file:
            file.write("hello\n")
        existing = self.live.database
        cases = [
            (["backup", "--database", os.path.join(self.folder, "none.sqlite"), os.path.join(self.folder, "a")], 1,
             "no board database"),
            (["backup", "--database", existing], 2, "needs a file"),
            (["backup", "--database", "postgresql://board@127.0.0.1/board", "x"], 2, "pg_dump"),
            (["restore", "--database", existing, not_a_board], 1, "exists"),
            (["restore", "--database", os.path.join(self.folder, "b.sqlite"), not_a_board], 1, ""),
            (["restore", "--database", os.path.join(self.folder, "c.sqlite"), os.path.join(self.folder, "none")], 1,
             "no backup"),
            (["restore", os.path.join(self.folder, "none")], 2, "--database"),
        ]
        for words, status, message in cases:
            with self.subTest(words):
                done = subprocess.run([PROGRAM, *words], capture_output=True, text=True, timeout=120)
                self.assertEqual((done.returncode, done.stdout), (status, ""), done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertIn(message, done.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), ["not-a-board"])
        self.assertEqual(self.live.json("GET", "/healthz")[0], 200)


class Settings(unittest.TestCase):
    """The settings file as the packaged service reads it: the command line wins."""

    def setUp(self):
        if DATABASE != "sqlite":
            self.skipTest("the same on any database")
        self.folder = tempfile.mkdtemp(prefix="prismdash-settings-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def settings(self, text):
        path = os.path.join(self.folder, "server.conf")
        with open(path, "w") as file:
            file.write(text)
        return path

    def test_a_server_starts_from_its_settings_and_the_command_line_wins(self):
        from_file = os.path.join(self.folder, "from-file.sqlite")
        given = os.path.join(self.folder, "given.sqlite")
        config = self.settings(f"# a board\n\nlisten = 127.0.0.1:0   # any free port\ndatabase = {from_file}\n"
                               f"data={DATA}\nbehind-proxy = yes\nper-name = 1\n")
        started = subprocess.Popen([PROGRAM, "--config", config, "--database", given], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, cwd=self.folder)
        try:
            line = started.stdout.readline()
            self.assertIn("listening on http://127.0.0.1:", line, started.stderr.read() if not line else line)
            self.assertIn(given, line)
            self.assertFalse(os.path.exists(from_file))
        finally:
            started.terminate()
            self.assertEqual(started.wait(timeout=60), 0)
            started.stdout.close()
            started.stderr.close()

    def test_a_bad_settings_file_stops_the_start_naming_the_line(self):
        cases = [
            ("listen 127.0.0.1:8080\n", "server.conf:1: expected 'name = value'"),
            ("# fine\nlisten = 127.0.0.1:99999\n", "server.conf:2: bad value '127.0.0.1:99999' for --listen"),
            ("colour = blue\n", "server.conf:1: option --colour is not known"),
            ("--listen = 127.0.0.1:0\n", "server.conf:1: '--listen' is not a setting"),
            ("help = yes\n", "server.conf:1: 'help' is not a setting"),
            ("behind-proxy = maybe\n", "server.conf:1: behind-proxy is yes or no"),
            ("threads =\n", "server.conf:1: bad value '' for --threads"),
        ]
        for text, message in cases:
            with self.subTest(text):
                done = subprocess.run([PROGRAM, "--config", self.settings(text), "--data", DATA], capture_output=True,
                                      text=True, timeout=60, cwd=self.folder)
                self.assertEqual((done.returncode, done.stdout), (2, ""), done.stderr)
                self.assertIn(message, done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        done = subprocess.run([PROGRAM, "--config", os.path.join(self.folder, "none.conf")], capture_output=True,
                              text=True, timeout=60, cwd=self.folder)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn("cannot read the settings file", done.stderr)
        self.assertEqual(os.listdir(self.folder), ["server.conf"])


class Observability(unittest.TestCase):
    def test_metrics_count_what_the_server_did_and_the_log_has_a_line_a_request_without_tokens(self):
        watched = Server(PROGRAM, DATA, "sqlite" if DATABASE == "sqlite" else postgres.create_database("watched"))
        try:
            text = mugen_at(0)
            status, first = watched.submit("Watched", text)
            self.assertEqual(status, 201, first)
            status, again = watched.submit("Watched", mugen_at(1), first["token"])
            self.assertEqual(status, 201, again)
            claimed = re.sub(rb"range [0-9.]+\n$", b"range 99999\n", text)
            self.assertEqual(watched.submit("Watched", claimed, first["token"])[0], 422)
            self.assertEqual(watched.submit("Watched", text)[0], 401)
            for _ in range(3):
                self.assertEqual(watched.json("GET", "/api/boards/timeattack/1/normal")[0], 200)
            self.assertEqual(watched.json("GET", "/no/such/thing")[0], 404)

            status, headers, body = watched.request("GET", "/metrics")
            self.assertEqual(status, 200)
            self.assertTrue(headers["Content-Type"].startswith("text/plain; version=0.0.4"), headers)
            samples = parse_metrics(body.decode())
            boards = 'route="/api/boards/{mode}/{stage}/{variant}"'
            expected = {
                'prismdash_runs_kept_total{board="mugen/0/normal"}': 2,
                'prismdash_runs_refused_total{reason="mismatch"}': 1,
                'prismdash_runs_refused_total{reason="token-needed"}': 1,
                f'prismdash_http_requests_total{{{boards},method="GET",status="200"}}': 3,
                'prismdash_http_requests_total{route="/api/runs",method="POST",status="201"}': 2,
                'prismdash_http_requests_total{route="other",method="GET",status="404"}': 1,
                f'prismdash_http_request_duration_seconds_count{{{boards}}}': 3,
                f'prismdash_http_request_duration_seconds_bucket{{{boards},le="+Inf"}}': 3,
                # Three runs were played: two kept, one found not to be what it claimed.
                "prismdash_verification_seconds_count": 3,
                "prismdash_verification_wait_seconds_count": 3,
                "prismdash_verification_queue_length": 0,
                "prismdash_database_errors_total": 0,
            }
            for name, value in expected.items():
                self.assertEqual(samples.get(name), value, name)
            self.assertGreater(samples["prismdash_verification_seconds_sum"], 0)
            self.assertGreaterEqual(samples["prismdash_connections_open"], 1)
            buckets = [v for k, v in samples.items() if k.startswith("prismdash_verification_seconds_bucket")]
            self.assertEqual(buckets, sorted(buckets))

            # A line is written once its answer is sent: wait for the last, the scrape's.
            def log_lines():
                return [json.loads(line) for line in list(watched.log) if line.startswith("{")]

            wait_until(lambda: len(log_lines()) >= 9, "a log line for each request")
            lines = log_lines()
        finally:
            watched.stop()
        self.assertEqual(sorted((line["method"], line["route"], line["status"]) for line in lines), sorted([
            ("POST", "/api/runs", 201), ("POST", "/api/runs", 201), ("POST", "/api/runs", 422),
            ("POST", "/api/runs", 401)] + [("GET", "/api/boards/{mode}/{stage}/{variant}", 200)] * 3 + [
            ("GET", "other", 404), ("GET", "/metrics", 200)]))
        for line in lines:
            self.assertTrue({"time", "address", "path", "seconds"} <= set(line), line)
            self.assertEqual(line["address"], "127.0.0.1", line)
        kept = next(line for line in lines if line.get("run") == first["id"])
        self.assertEqual((kept["name"], kept["board"], kept["place"]), ("Watched", "mugen/0/normal", 1))
        self.assertEqual(sorted(line.get("reason") for line in lines if line["status"] in (401, 422)),
                         ["mismatch", "token-needed"])
        self.assertNotIn(first["token"], "".join(watched.log))


def parse_metrics(text):
    samples = {}
    for line in text.splitlines():
        if line and not line.startswith("#"):
            name, value = line.rsplit(" ", 1)
            samples[name] = float(value)
    return samples


def own_database(name):
    return "sqlite" if DATABASE == "sqlite" else postgres.create_database(name)


def raw_connection(server_, source):
    host, port = server_.base.split("//")[1].split(":")
    return socket.create_connection((host, int(port)), timeout=60, source_address=(source, 0))


def raw_answer(connection):
    """The status of one HTTP answer read off a raw socket, and its body."""
    data = b""
    while b"\r\n\r\n" not in data:
        piece = connection.recv(65536)
        if not piece:
            raise AssertionError(f"the connection closed after {data!r}")
        data += piece
    head, body = data.split(b"\r\n\r\n", 1)
    length = int(re.search(rb"(?i)content-length: *(\d+)", head)[1])
    while len(body) < length:
        body += connection.recv(65536)
    return int(head.split()[1]), json.loads(body)


BOARD_GET = b"GET /api/boards/timeattack/1/normal HTTP/1.1\r\nHost: board\r\n\r\n"


class Connections(unittest.TestCase):
    """Clients that hold connections open, send slowly or send too much."""

    def test_trickling_clients_are_cut_at_their_deadline_and_readers_go_on(self):
        # 200 connections from 100 addresses send a request a byte at a time and never finish it.
        slow = Server(PROGRAM, DATA, own_database("trickle"), "--header-seconds", "3")
        tricklers = []
        try:
            for number in range(200):
                connection = raw_connection(slow, f"127.0.{1 + number // 200}.{1 + number // 2 % 100}")
                connection.setblocking(False)
                tricklers.append(connection)
            request = BOARD_GET * 1000
            sent = 0
            readers = concurrent.futures.ThreadPoolExecutor(8)
            reads = [readers.submit(slow.json, "GET", "/api/boards/timeattack/1/normal") for _ in range(100)]

            def all_cut():
                nonlocal sent
                for connection in tricklers:
                    if connection.fileno() < 0:
                        continue
                    try:
                        if connection.recv(1) == b"":
                            connection.close()
                            continue
                    except BlockingIOError:
                        pass
                    except OSError:
                        connection.close()
                        continue
                    try:
                        connection.send(request[sent:sent + 1])
                    except OSError:
                        connection.close()
                sent += 1
                time.sleep(0.2)
                return all(connection.fileno() < 0 for connection in tricklers)

            wait_until(all_cut, "the server closing every trickling connection", 120)
            # Far fewer bytes than a request's headers: none was ever answered.
            self.assertLess(sent, len(BOARD_GET) * 10)
            self.assertEqual([read.result()[0] for read in reads], [200] * 100)
            readers.shutdown()
        finally:
            for connection in tricklers:
                connection.close()
            slow.stop()

    def test_an_over_limit_body_is_answered_and_the_connection_closed(self):
        connection = raw_connection(server, "127.0.0.1")
        try:
            connection.sendall(b"POST /api/runs?name=Big%20Sender HTTP/1.1\r\nHost: board\r\n"
                               b"Content-Type: text/plain\r\nContent-Length: 268435456\r\n\r\n")
            status, body = raw_answer(connection)
            self.assertEqual((status, body["reason"]), (413, "over-limits"), body)
            # The server reads no more than a little of what follows before it closes.
            sent = 0
            with self.assertRaises(OSError):
                while sent < 64 * 1024 * 1024:
                    connection.sendall(b"x" * 65536)
                    sent += 65536
            self.assertLess(sent, 32 * 1024 * 1024)
        finally:
            connection.close()
        self.assertEqual(server.json("GET", "/healthz")[0], 200)

    def test_an_address_holds_only_so_many_connections(self):
        capped = Server(PROGRAM, DATA, own_database("capped"), "--per-address-connections", "3", "--keep-alive", "120")
        held = []
        try:
            for _ in range(3):
                held.append(raw_connection(capped, "127.0.4.1"))
                held[-1].sendall(BOARD_GET)
                self.assertEqual(raw_answer(held[-1])[0], 200)
            extra = raw_connection(capped, "127.0.4.1")
            held.append(extra)
            extra.sendall(BOARD_GET)
            status, body = raw_answer(extra)
            self.assertEqual((status, body["reason"]), (503, "busy"), body)
            other = raw_connection(capped, "127.0.4.2")
            held.append(other)
            other.sendall(BOARD_GET)
            self.assertEqual(raw_answer(other)[0], 200)
            # A connection let go makes room again.
            held[0].close()
            wait_until(lambda: self.answered_from("127.0.4.1", capped) == 200, "a connection from the address again")
        finally:
            for connection in held:
                connection.close()
            capped.stop()

    @staticmethod
    def answered_from(source, server_):
        connection = raw_connection(server_, source)
        try:
            connection.sendall(BOARD_GET)
            return raw_answer(connection)[0]
        finally:
            connection.close()

    def test_behind_a_trusted_proxy_the_client_is_the_proxys_word_not_its_own(self):
        # Two submissions a minute an address: the third is refused, whatever the name.
        proxied = Server(PROGRAM, DATA, own_database("proxied"), "--trusted-proxy", "127.0.5.1,::1",
                         "--per-address", "2")
        try:
            def submit(source, forwarded):
                connection = raw_connection(proxied, source)
                try:
                    lines = b"".join(b"X-Forwarded-For: " + line.encode() + b"\r\n" for line in forwarded)
                    connection.sendall(b"POST /api/runs?name=x HTTP/1.1\r\nHost: board\r\n" + lines +
                                       b"Content-Length: 0\r\n\r\n")
                    return raw_answer(connection)[1]["reason"]
                finally:
                    connection.close()

            cases = [
                # The client writes what it likes left of the address the proxy adds.
                ("a forged first line", "127.0.5.1", [["1.1.1.1", "203.0.113.7"], ["2.2.2.2, 203.0.113.7"],
                                                      ["3.3.3.3", "4.4.4.4, 203.0.113.7"]]),
                ("the proxy's own address in the chain", "127.0.5.1",
                 [["203.0.113.8, 127.0.5.1"], ["203.0.113.8"], ["9.9.9.9, 203.0.113.8, 127.0.5.1"]]),
                ("a client that is no proxy", "127.0.5.2", [["203.0.113.10"], ["203.0.113.11"], ["203.0.113.12"]]),
            ]
            for what, source, sends in cases:
                with self.subTest(what):
                    self.assertEqual([submit(source, forwarded) for forwarded in sends],
                                     ["bad-name", "bad-name", "rate-limited"])
            self.assertEqual(submit("127.0.5.1", ["203.0.113.20"]), "bad-name")
        finally:
            proxied.stop()


class DatabaseAway(unittest.TestCase):
    @unittest.skipIf(DATABASE != "postgresql", "an SQLite file is never away")
    def test_boards_are_read_from_memory_marked_stale_while_the_database_is_away(self):
        separate = Postgres().start()
        away = Server(PROGRAM, DATA, separate.create_database("away"))
        try:
            self.assertEqual(away.submit("Before Away", mugen_at(0))[0], 201)
            key = "/api/boards/mugen/0/normal"
            self.assertEqual(away.json("GET", key)[1].get("stale"), None)
            self.assertEqual(away.request("GET", "/")[0], 200)
            separate.halt()
            # Once the board kept in memory is due to be read again, it is given as it was, marked stale.
            wait_until(lambda: away.json("GET", key)[1].get("stale") is True, "a stale board")
            status, body = away.json("GET", key)
            self.assertEqual((status, [e["name"] for e in body["entries"]]), (200, ["Before Away"]), body)
            self.assertEqual(away.json("GET", "/api/boards/mugen/0/dark")[0], 500)  # never read: nothing to give
            self.assertEqual(away.request("GET", "/")[0], 200)
            separate.resume()
            wait_until(lambda: away.json("GET", key)[1].get("stale") is None, "the board fresh again", 120)
        finally:
            away.stop()
            separate.stop()


class Crowds(unittest.TestCase):
    READERS = 200  # the load benchmark's readers, far more than the 64 threads the server once had

    def test_every_open_connection_is_answered_while_runs_are_played(self):
        # Idle connections stay open for ten minutes: none of the crowd lets go of its thread.
        crowded = Server(PROGRAM, DATA, "sqlite" if DATABASE == "sqlite" else postgres.create_database("crowd"),
                         "--keep-alive", "600")
        host, port = crowded.base.split("//")[1].split(":")
        readers = []
        try:
            text = replay("timeattack1.replay")
            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                runs = [pool.submit(crowded.submit, f"Crowd Run {i}", another_copy(text, f"crowd run {i}"))
                        for i in range(4)]
                for _ in range(self.READERS):
                    # Ten to an address, within the connections one address may hold.
                    readers.append(http.client.HTTPConnection(host, int(port), timeout=120,
                                                              source_address=(f"127.0.6.{1 + len(readers) // 10}", 0)))
                    readers[-1].request("GET", "/api/boards/timeattack/1/normal")
                for number, reader in enumerate(readers, 1):
                    try:
                        response = reader.getresponse()
                    except OSError as error:
                        self.fail(f"reader {number} of {self.READERS} had no answer while the others stayed "
                                  f"open ({error!r})")
                    self.assertEqual(response.status, 200, response.read())
                    self.assertNotEqual(response.getheader("Connection"), "close")
                    response.read()
                # Four copies of one run: the first kept owns it, the others are told whose it is.
                answers = [run.result() for run in runs]
                self.assertEqual(sorted(status for status, _ in answers), [200, 200, 200, 201], answers)
                self.assertEqual(len({body["id"] for _, body in answers}), 1, answers)
            self.assertGreaterEqual(listen_queue(port), 128)
        finally:
            for reader in readers:
                reader.close()
            crowded.stop()

    def test_a_second_server_on_a_taken_port_is_refused(self):
        port = server.base.rsplit(":", 1)[1]
        folder = tempfile.mkdtemp(prefix="prismdash-second-")
        second = subprocess.Popen([PROGRAM, "--listen", "127.0.0.1:" + port, "--database",
                                   os.path.join(folder, "board.sqlite"), "--data", DATA],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            line = second.stdout.readline()
            self.assertNotIn("listening", line, "a second server took the port the first one listens on")
            self.assertEqual(second.wait(timeout=120), 1)
            self.assertIn(f"cannot listen on 127.0.0.1:{port}", second.stderr.read())
        finally:
            if second.poll() is None:
                second.kill()
                second.wait()
            second.stdout.close()
            second.stderr.close()
            shutil.rmtree(folder, ignore_errors=True)
        self.assertEqual(server.json("GET", "/healthz")[0], 200)


def listen_queue(port):
    """How many connections the kernel holds for the server before it takes them."""
    if shutil.which("ss") is None:
        return 128  # no ss (iproute2) to ask: the crowd above is the check
    columns = subprocess.run(["ss", "-Hltn", f"sport = :{port}"], capture_output=True, text=True,
                             check=True).stdout.split()
    return int(columns[2])


class Flood(unittest.TestCase):
    def test_a_flood_from_one_address_is_slowed_and_the_server_goes_on(self):
        flooded = Server(PROGRAM, DATA, "sqlite" if DATABASE == "sqlite" else postgres.create_database("flood"),
                         "--per-address", "6", "--per-name", "3")
        try:
            text = replay("timeattack1.replay")
            with concurrent.futures.ThreadPoolExecutor(8) as pool:
                answers = list(pool.map(lambda i: flooded.json(
                    "POST", "/api/runs?name=Flooder", another_copy(text, f"flood {i}"),
                    {"Content-Type": "text/plain"}), range(40)))
            statuses = [status for status, _ in answers]
            self.assertGreaterEqual(statuses.count(429), 30, statuses)
            self.assertTrue(all(s in (201, 401, 429) for s in statuses), answers)
            limited = next(body for status, body in answers if status == 429)
            self.assertEqual(limited["reason"], "rate-limited")
            self.assertEqual(flooded.json("GET", "/healthz")[0], 200)
            kept = flooded.json("GET", "/api/boards/timeattack/1/normal")[1]["entries"]
            self.assertEqual(len(kept), 1)
            # Copies of the one run sent for its name before it was kept are answered with that run.
            self.assertEqual({body["id"] for status, body in answers if status == 201}, {kept[0]["id"]})
        finally:
            flooded.stop()

    def test_a_full_queue_says_come_back_and_keeps_what_it_took(self):
        busy = Server(PROGRAM, DATA, "sqlite" if DATABASE == "sqlite" else postgres.create_database("busy"),
                      "--queue", "1")
        try:
            runs = mugen_runs(8, first=10)
            with concurrent.futures.ThreadPoolExecutor(8) as pool:
                answers = list(pool.map(lambda i: busy.submit(f"Queue {i}", runs[i]), range(8)))
            statuses = [status for status, _ in answers]
            self.assertTrue(set(statuses) <= {201, 503}, answers)
            self.assertIn(503, statuses)
            self.assertEqual({body["reason"] for status, body in answers if status == 503}, {"busy"})
            kept = {e["name"] for e in busy.json("GET", "/api/boards/mugen/0/normal")[1]["entries"]}
            self.assertEqual(kept, {body["name"] for status, body in answers if status == 201})
        finally:
            busy.stop()


if __name__ == "__main__":
    if DATABASE == "postgresql" and Postgres.unavailable():
        print(f"SKIP: no PostgreSQL cluster for the server's tests: {Postgres.unavailable()}")
        sys.exit(SKIP)
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    if server is not None and not result.wasSuccessful():
        sys.stderr.write("server log:\n" + "".join(server.log[-60:]))
    sys.exit(0 if result.wasSuccessful() else 1)
