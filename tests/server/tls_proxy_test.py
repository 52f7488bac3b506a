"""The board as operators run it: nginx from Debian ends TLS (with a
certificate this test makes) in front of two prismdash-servers that share one
PostgreSQL database, all on loopback. Players submit and read through nginx
only; the servers trust nginx's address alone (--trusted-proxy) to tell them
each player's, in X-Forwarded-For.

    tls_proxy_test.py SERVER DATA_DIR FINISH_REPLAYS_DIR
"""
import http.client
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

from board_fixture import SKIP, Postgres, Server, free_port, wait_until

PROGRAM, DATA, FINISH = sys.argv[1:4]
NGINX = shutil.which("nginx") or "/usr/sbin/nginx"
PLAYER = "127.0.0.2"  # the players' own loopback address, so that nginx's is told apart from theirs
NGINX_ADDRESS = "127.0.0.1"  # where nginx connects to the servers from

NGINX_CONFIG = """
worker_processes 1;
daemon off;
{user}
pid {folder}/nginx.pid;
error_log {folder}/error.log warn;
events {{ worker_connections 256; }}
http {{
    access_log off;
    client_body_temp_path {folder}/body;
    proxy_temp_path {folder}/proxy;
    fastcgi_temp_path {folder}/fastcgi;
    uwsgi_temp_path {folder}/uwsgi;
    scgi_temp_path {folder}/scgi;
    upstream board {{
        server 127.0.0.1:{first};
        server 127.0.0.1:{second};
        keepalive 16;
    }}
    server {{
        listen 127.0.0.1:{port} ssl;
        proxy_bind {nginx_address};
        ssl_certificate {folder}/board.crt;
        ssl_certificate_key {folder}/board.key;
        ssl_protocols TLSv1.2 TLSv1.3;
        client_max_body_size 4m;
        location / {{
            proxy_pass http://board;
            proxy_http_version 1.1;
            proxy_set_header Connection "";
            proxy_set_header Host $host;
            proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;
            proxy_set_header X-Forwarded-Proto $scheme;
            proxy_read_timeout 300s;
        }}
        # Scraped on the servers' own addresses, never from outside.
        location = /metrics {{ deny all; }}
    }}
}}
"""


def why_not():
    if not os.path.exists(NGINX):
        return "nginx is not installed"
    if shutil.which("openssl") is None:
        return "openssl is not installed"
    return Postgres.unavailable()


class BehindNginx(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="prismdash-tls-")
        cls.postgres = Postgres().start()
        cls.nginx = None
        cls.servers = []
        try:
            cls.start()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def start(cls):
        url = cls.postgres.create_database("board")
        # Longer than nginx's idle time for the connections it keeps to them (60 s).
        cls.servers = [Server(PROGRAM, DATA, url, "--trusted-proxy", NGINX_ADDRESS, "--keep-alive", "75")
                       for _ in range(2)]
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-days", "2", "-subj", "/CN=localhost", "-addext",
                        "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", os.path.join(cls.folder, "board.key"),
                        "-out", os.path.join(cls.folder, "board.crt")], check=True, capture_output=True)
        cls.port = free_port()
        ports = [int(server.base.rsplit(":", 1)[1]) for server in cls.servers]
        config = os.path.join(cls.folder, "nginx.conf")
        with open(config, "w") as file:
            # As root nginx would hand its workers to nobody, who cannot read this folder.
            file.write(NGINX_CONFIG.format(folder=cls.folder, port=cls.port, first=ports[0], second=ports[1], nginx_address=NGINX_ADDRESS,
                                           user="user root;" if os.geteuid() == 0 else ""))
        cls.nginx = subprocess.Popen([NGINX, "-c", config, "-p", cls.folder], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True)
        wait_until(lambda: cls.nginx.poll() is not None or cls.answers(), "nginx answering over TLS", 120)
        if cls.nginx.poll() is not None:
            raise RuntimeError("nginx stopped: " + cls.nginx.stderr.read() + cls.error_log())

    @classmethod
    def error_log(cls):
        try:
            with open(os.path.join(cls.folder, "error.log")) as file:
                return file.read()
        except OSError:
            return ""

    @classmethod
    def answers(cls):
        try:
            return cls.request("GET", "/healthz")[0] == 200
        except OSError:
            return False

    @classmethod
    def tearDownClass(cls):
        if cls.nginx is not None and cls.nginx.poll() is None:
            cls.nginx.terminate()
            cls.nginx.wait(timeout=60)
        for server in cls.servers:
            server.stop()
        cls.postgres.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def request(cls, method, path, body=None, headers=None):
        """Over TLS to nginx, from the players' address, trusting only the certificate made here."""
        context = ssl.create_default_context(cafile=os.path.join(cls.folder, "board.crt"))
        connection = http.client.HTTPSConnection("127.0.0.1", cls.port, context=context, timeout=300,
                                                 source_address=(PLAYER, 0))
        try:
            connection.request(method, path, body, headers or {})
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def submit(self, name, text, token=None, forwarded=None):
        headers = {"Content-Type": "text/plain"}
        if token:
            headers["Authorization"] = "Bearer " + token
        if forwarded:
            headers["X-Forwarded-For"] = forwarded
        status, body = self.request("POST", "/api/runs?name=" + urllib.parse.quote(name), text, headers)
        return status, json.loads(body)

    def board_ids(self, key):
        status, body = self.request("GET", f"/api/boards/{key}?limit=100")
        self.assertEqual(status, 200, body)
        return [entry["id"] for entry in json.loads(body)["entries"]]

    def logged(self):
        return [json.loads(line) for server in self.servers for line in list(server.log) if line.startswith("{")]

    def test_runs_sent_and_read_through_tls_reach_both_servers(self):
        with open(os.path.join(FINISH, "timeattack2.replay"), "rb") as file:
            text = file.read()
        answers = []
        token = None
        # Enough runs that nginx's turns give each server some to play. Each file is another copy of the one
        # run: whichever server plays it, its owner is given the run kept first.
        for number in range(4):
            copy = text + f"# through nginx {number}\n".encode()
            status, body = self.submit("Behind Nginx", copy, token, forwarded="203.0.113.9")
            self.assertEqual(status, 201, body)
            token = token or body["token"]
            answers.append(body["id"])
        self.assertEqual(set(answers), {answers[0]})
        # Each server's copy of the board is at most a second old: every read through nginx soon has the best.
        best = answers[0]
        wait_until(lambda: all(best in self.board_ids("timeattack/2/normal") for _ in range(4)),
                   "the best run on the board whichever server answers")
        self.assertEqual(self.request("GET", f"/api/runs/{best}/replay"), (200, text + b"# through nginx 0\n"))
        self.assertEqual(self.request("GET", "/metrics")[0], 403)

        submissions = [line for line in self.logged() if line["route"] == "/api/runs"]
        self.assertEqual(len(submissions), 4, submissions)
        # Both servers played runs, and each took the player's address from nginx, not the one the player forged.
        self.assertTrue(all(server_lines(server) for server in self.servers), self.logged())
        self.assertEqual({line["address"] for line in self.logged()}, {PLAYER})


def server_lines(server):
    return [line for line in list(server.log) if line.startswith("{") and '"route":"/api/runs"' in line]


if __name__ == "__main__":
    problem = why_not()
    if problem:
        print(f"SKIP: {problem}")
        sys.exit(SKIP)
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    if not result.wasSuccessful():
        sys.stderr.write("nginx error log:\n" + BehindNginx.error_log()[-3000:])
    sys.exit(0 if result.wasSuccessful() else 1)
