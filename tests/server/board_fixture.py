"""The real prismdash-server on a free local port, and a throwaway PostgreSQL
cluster for it when asked: shared by the server's tests and its benchmark."""
import json
import os
import pwd
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

SKIP = 77  # ctest's SKIP_RETURN_CODE


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Postgres:
    """initdb and pg_ctl in a temporary folder, run by an unprivileged user
    (initdb refuses root): no system service is touched."""

    BIN = "/usr/lib/postgresql/15/bin"

    def __init__(self):
        self.folder = None
        self.user = None

    @staticmethod
    def unavailable():
        """Why no cluster can be had here, or None."""
        if not os.path.exists(os.path.join(Postgres.BIN, "initdb")):
            return "postgresql-15 is not installed"
        if os.geteuid() == 0:
            try:
                pwd.getpwnam("postgres")
            except KeyError:
                return "running as root and there is no 'postgres' user to run initdb as"
        return None

    def _as_user(self, command):
        if os.geteuid() == 0:
            command = ["runuser", "-u", "postgres", "--"] + command
        return subprocess.run(command, check=True, capture_output=True, text=True)

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="prismdash-pg-")
        if os.geteuid() == 0:
            entry = pwd.getpwnam("postgres")
            os.chown(self.folder, entry.pw_uid, entry.pw_gid)
        data = os.path.join(self.folder, "data")
        self.port = free_port()
        self._as_user([os.path.join(self.BIN, "initdb"), "-A", "trust", "-U", "board", "-D", data, "--no-sync"])
        self._as_user([os.path.join(self.BIN, "pg_ctl"), "-D", data, "-l", os.path.join(self.folder, "log"),
                       "-o", f"-p {self.port} -k {self.folder} -c listen_addresses=127.0.0.1 -c fsync=off",
                       "-w", "-t", "120", "start"])
        return self

    def url(self, database="postgres"):
        return f"postgresql://board@127.0.0.1:{self.port}/{database}"

    def create_database(self, name):
        self._as_user([os.path.join(self.BIN, "createdb"), "-h", "127.0.0.1", "-p", str(self.port), "-U", "board", name])
        return self.url(name)

    def halt(self):
        """The cluster stops, its data kept: the database is away."""
        self._as_user([os.path.join(self.BIN, "pg_ctl"), "-D", os.path.join(self.folder, "data"), "-m", "fast",
                       "-w", "stop"])

    def resume(self):
        self._as_user([os.path.join(self.BIN, "pg_ctl"), "-D", os.path.join(self.folder, "data"), "-l",
                       os.path.join(self.folder, "log"), "-o",
                       f"-p {self.port} -k {self.folder} -c listen_addresses=127.0.0.1 -c fsync=off",
                       "-w", "-t", "120", "start"])

    def run_sql(self, database, script):
        self._as_user([os.path.join(self.BIN, "psql"), "-h", "127.0.0.1", "-p", str(self.port), "-U", "board",
                       "-v", "ON_ERROR_STOP=1", "-q", "-d", database, "-c", script])

    def stop(self):
        if self.folder is None:
            return
        try:
            self._as_user([os.path.join(self.BIN, "pg_ctl"), "-D", os.path.join(self.folder, "data"),
                           "-m", "immediate", "-w", "stop"])
        except subprocess.CalledProcessError:
            pass
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder = None


class Server:
    """prismdash-server started on port 0; the port is read from its first line."""

    def __init__(self, program, data, database, *extra):
        self.work = tempfile.mkdtemp(prefix="prismdash-board-")
        if database == "sqlite":
            database = os.path.join(self.work, "board.sqlite")
        self.database = database
        self.process = subprocess.Popen(
            [program, "--listen", "127.0.0.1:0", "--database", database, "--data", data, *extra],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=self.work)
        line = self.process.stdout.readline()
        if "listening on http://" not in line:
            self.process.wait(timeout=60)
            raise RuntimeError(f"the server did not start: {line!r} {self.process.stderr.read()!r}")
        self.base = line.split("listening on ")[1].split()[0]
        # Its log must not fill the pipe and stall it.
        self.log = []
        threading.Thread(target=self._drain, args=(self.process.stdout,), daemon=True).start()
        threading.Thread(target=self._drain, args=(self.process.stderr,), daemon=True).start()

    def _drain(self, stream):
        for line in stream:
            self.log.append(line)

    def request(self, method, path, body=None, headers=None):
        """(status, headers, bytes); HTTP errors are answers, not exceptions."""
        request = urllib.request.Request(self.base + path, data=body, method=method, headers=headers or {})
        try:
            with urllib.request.urlopen(request, timeout=120) as response:
                return response.status, response.headers, response.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, error.read()

    def json(self, method, path, body=None, headers=None):
        status, _, data = self.request(method, path, body, headers)
        try:
            return status, json.loads(data)
        except ValueError:
            raise AssertionError(f"{method} {path} answered {status} with no JSON: {data[:200]!r}")

    def submit(self, name, replay, token=None):
        headers = {"Content-Type": "text/plain"}
        if token:
            headers["Authorization"] = "Bearer " + token
        return self.json("POST", "/api/runs?name=" + urllib.parse.quote(name, safe=""), replay, headers)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()
        shutil.rmtree(self.work, ignore_errors=True)
        return self.process.returncode


def wait_until(condition, what, seconds=60):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what}")
        time.sleep(0.05)
