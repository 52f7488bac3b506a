#!/usr/bin/python3
"""The web release in headless Chromium, end to end.

Serves dist/ on 127.0.0.1, opens it through chromedriver, starts the game with
a key, waits for the title, plays a MUGEN run lit by keys until it ends, reloads
the page and finds the run's range in save.ini (kept in IndexedDB), then watches
the replay the page recorded and checks that its frames are, pixel for pixel,
the Linux headless player's frames of the same replay. Every wait is for a
frame count or a state of the page, never a span of time (the limits below are
only a last guard). Exit status 77 when Chromium or chromedriver is missing.
"""
import argparse
import base64
import functools
import http.server
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'
LAST_GUARD_SECONDS = 600
SAVE_FILE = '/persistent/prismdash/save.ini'
REPLAYS = '/persistent/prismdash/replays'
TITLE_FRAMES = 200  # the title menu takes keys once its curtain and fades are over
RUN_END_FADE_FRAMES = 120  # the run end's card is whole once it has faded in


def fail(message):
    print('FAIL: ' + message, file=sys.stderr)
    sys.exit(1)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, '.wasm': 'application/wasm',
                      '.data': 'application/octet-stream', '.js': 'text/javascript'}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def open_browser(profile):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ('--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--no-first-run', '--window-size=1280,720',
                 '--user-data-dir=' + profile):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def wait_until(driver, script, what, *args):
    """Polls a page expression until it is truthy; returns its value."""
    deadline = time.monotonic() + LAST_GUARD_SECONDS
    while time.monotonic() < deadline:
        value = driver.execute_script(script, *args)
        if value:
            return value
        ended = driver.execute_script('return Module.ended === true')
        if ended:
            fail('the game ended while waiting for ' + what)
        time.sleep(0.05)
    fail('gave up waiting for ' + what + ' (frame %s)' % driver.execute_script('return Module.frame'))


def wait_for_frame(driver, frame):
    wait_until(driver, 'return Module.frame >= arguments[0]', 'frame %d' % frame, frame)


def keys(driver, down=(), up=()):
    from selenium.webdriver.common.action_chains import ActionChains
    chain = ActionChains(driver)
    for key in down:
        chain.key_down(key)
    for key in up:
        chain.key_up(key)
    chain.perform()


def press(driver, key, frames=4):
    keys(driver, down=[key])
    wait_for_frame(driver, driver.execute_script('return Module.frame') + frames)
    keys(driver, up=[key])


def start_game(driver, url):
    driver.get(url)
    wait_until(driver, 'return window.Module && Module.ready', 'the data to load and the start card')
    if driver.find_element('id', 'start').get_attribute('hidden') is not None:
        fail('the start card is not shown once the data has loaded')
    keys(driver, down=['x'], up=['x'])
    wait_until(driver, 'return Module.frame > 0', 'the first frame after the start key')


def canvas_png(driver):
    data = driver.execute_script("return document.getElementById('canvas').toDataURL('image/png')")
    return base64.b64decode(data.split(',', 1)[1])


def keep_shot(driver, shots, name):
    path = os.path.join(shots, name + '.png')
    with open(path, 'wb') as out:
        out.write(canvas_png(driver))
    return path


def read_file(driver, path):
    data = driver.execute_script(
        'try { return Array.from(FS.readFile(arguments[0])); } catch (e) { return null; }', path)
    return None if data is None else bytes(data)


def newest_replay(driver):
    return driver.execute_script(
        'try { return FS.readdir(arguments[0]).filter(n => n.endsWith(".replay")).sort().pop() || null; }'
        ' catch (e) { return null; }', REPLAYS)


def wait_for(driver, check, what):
    """Polls a check made here (reading the page's files) until it is truthy; returns its value."""
    deadline = time.monotonic() + LAST_GUARD_SECONDS
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        if driver.execute_script('return Module.ended === true'):
            fail('the game ended while waiting for ' + what)
        time.sleep(0.05)
    fail('gave up waiting for ' + what + ' (frame %s)' % driver.execute_script('return Module.frame'))


def play_mugen_run(driver, shots):
    wait_for_frame(driver, TITLE_FRAMES)
    keep_shot(driver, shots, 'web-title')
    from selenium.webdriver.common.keys import Keys
    press(driver, Keys.LEFT)  # MUGEN
    press(driver, 'x')
    # Lit (Z held), jumping now and then, for four seconds of the run.
    keys(driver, down=['z'])
    lit_shot_at = driver.execute_script('return Module.frame') + 240
    while driver.execute_script('return Module.frame') < lit_shot_at:
        press(driver, 'x', frames=5)
        wait_for_frame(driver, driver.execute_script('return Module.frame') + 30)
    keep_shot(driver, shots, 'web-lit-run')
    # Left alone the runner soon falls; the run's end shows the range, and save.ini
    # takes it once it stops rising. The end waits there for a key.
    keys(driver, up=['z'])
    wait_for(driver, lambda: best_range(read_file(driver, SAVE_FILE)), 'the run to end and its range to be saved')
    wait_for_frame(driver, driver.execute_script('return Module.frame') + RUN_END_FADE_FRAMES)
    keep_shot(driver, shots, 'web-run-end')
    # Back to the title: the run's replay is written as the run is left. A key
    # the end card is not ready for yet is pressed again.
    replay = None
    for _ in range(20):
        press(driver, 'x')
        wait_for_frame(driver, driver.execute_script('return Module.frame') + 90)
        replay = newest_replay(driver)
        if replay:
            break
    if not replay:
        fail('no replay was written after the run (frame %s)' % driver.execute_script('return Module.frame'))
    wait_until(driver, 'return Module.recordsSaved()', 'the records to reach IndexedDB')
    return replay


def best_range(save):
    if save is None or len(save) != 104:
        return None
    return struct.unpack_from('<f', save, 96)[0]


def frames_to_compare(replay):
    """An early frame, the middle of the run and its last frame."""
    import re
    end = int(re.search(rb'^end (\d+) ', replay, re.MULTILINE).group(1))
    return sorted({min(60, end), max(1, end // 2), end})


def host_frames(host_sim, host_data, replay_path, frames, work):
    play = os.path.join(work, 'host')
    os.makedirs(play, exist_ok=True)
    os.symlink(os.path.realpath(host_data), os.path.join(play, 'data'))
    command = [host_sim, '--dir', play, '--replay', replay_path]
    for frame in frames:
        command += ['--screenshot', '%d:%s' % (frame, os.path.join(work, 'linux-%d.png' % frame))]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        fail('the Linux player could not play the page\'s replay: ' + result.stderr.strip())


def same_pixels(first, second):
    result = subprocess.run(['compare', '-metric', 'AE', first, second, 'null:'], capture_output=True, text=True)
    return result.stderr.strip()


def watch_replay(driver, url, replay_path, frames, shots, work):
    driver.get(url)
    wait_until(driver, 'return window.Module && Module.ready', 'the page to load again')
    driver.execute_script('window.beforeTheReplay = true')
    driver.find_element('id', 'open-replay').send_keys(replay_path)
    wait_until(driver, 'return !window.beforeTheReplay && window.Module && Module.ready && '
               '!!sessionStorage.getItem("prismdash-watch-replay")', 'the page to reload with the replay')
    # Each wanted frame is copied in the frame itself, before the next one is drawn.
    driver.execute_script('''
        Module.caught = {};
        const wanted = arguments[0];
        Module.onFrame = (frame, replayFrame) => {
          if (wanted.includes(replayFrame))
            Module.caught[replayFrame] = document.getElementById('canvas').toDataURL('image/png');
        };''', frames)
    keys(driver, down=['x'], up=['x'])
    for frame in frames:
        wait_until(driver, 'return !!Module.caught[arguments[0]]', 'frame %d of the watched replay' % frame, frame)
    differences = []
    for frame in frames:
        data = driver.execute_script('return Module.caught[arguments[0]]', frame)
        web = os.path.join(shots, 'web-replay-%d.png' % frame)
        with open(web, 'wb') as out:
            out.write(base64.b64decode(data.split(',', 1)[1]))
        linux = os.path.join(work, 'linux-%d.png' % frame)
        shutil.copy(linux, os.path.join(shots, 'linux-replay-%d.png' % frame))
        differing = same_pixels(web, linux)
        if differing != '0':
            differences.append('frame %d: %s pixels differ' % (frame, differing))
    if differences:
        fail('the page drew other pixels than the Linux player: ' + '; '.join(differences) + ' (see ' + shots + ')')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--dist', required=True)
    parser.add_argument('--host-sim', required=True)
    parser.add_argument('--host-data', required=True)
    parser.add_argument('--shots', required=True)
    arguments = parser.parse_args()
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        print('SKIP: Chromium or chromedriver is not installed')
        return 77
    try:
        import selenium  # noqa: F401
    except ImportError:
        print('SKIP: python3-selenium is not installed')
        return 77
    os.makedirs(arguments.shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix='prismdash-page-')
    server = serve(arguments.dist)
    url = 'http://127.0.0.1:%d/index.html' % server.server_address[1]
    driver = open_browser(os.path.join(work, 'profile'))
    try:
        start_game(driver, url)
        replay_name = play_mugen_run(driver, arguments.shots)
        played = best_range(read_file(driver, SAVE_FILE))
        replay = read_file(driver, REPLAYS + '/' + replay_name)
        # A fresh page reads the records back from IndexedDB before the game starts.
        driver.get(url)
        wait_until(driver, 'return window.Module && Module.ready', 'the page to load again')
        kept = best_range(read_file(driver, SAVE_FILE))
        if kept is None or kept <= 0:
            fail('save.ini after the reload holds no range (before the reload: %s)' % played)
        if kept != played:
            fail('save.ini after the reload holds %s, the run left %s' % (kept, played))
        replay_path = os.path.join(work, replay_name)
        with open(replay_path, 'wb') as out:
            out.write(replay)
        frames = frames_to_compare(replay)
        host_frames(arguments.host_sim, arguments.host_data, replay_path, frames, work)
        watch_replay(driver, url, replay_path, frames, arguments.shots, work)
        print('the run reached %.1f, kept across the reload; frames %s of its replay equal the Linux player\'s'
              % (kept, ', '.join(map(str, frames))))
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
