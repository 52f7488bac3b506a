#!/usr/bin/python3
"""The frame cost of a busy lit MUGEN run in headless Chromium, beside the desktop window's.

    web/bench_page.py BUILD_WEB_DIR [HOST_BUILD_DIR]

Serves BUILD_WEB_DIR/bench-page on 127.0.0.1, opens bench.html in headless
Chromium, waits for the page to finish its timed frames and prints its
figures; then, when the host build has its window bench, runs the same run in a
desktop window on a virtual display (tools/bench/window_run_bench.sh) and
prints that beside it.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
import page_test  # noqa: E402


def main():
    build = os.path.abspath(sys.argv[1])
    host = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    server = page_test.serve(os.path.join(build, 'bench-page'))
    profile = tempfile.mkdtemp(prefix='prismdash-bench-')
    driver = page_test.open_browser(profile)
    try:
        driver.get('http://127.0.0.1:%d/bench.html' % server.server_address[1])
        deadline = time.monotonic() + page_test.LAST_GUARD_SECONDS
        while not driver.execute_script('return window.Module && Module.benchDone === true'):
            if time.monotonic() > deadline:
                print(driver.find_element('id', 'out').text)
                sys.exit('the bench page did not finish')
            time.sleep(0.2)
        print('Chromium %s:' % driver.capabilities.get('browserVersion', '?'))
        print(driver.find_element('id', 'out').text)
    finally:
        driver.quit()
        server.shutdown()
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools', 'bench', 'window_run_bench.sh')
    if host and os.path.exists(os.path.join(host, 'tools', 'prismdash-window-run-bench')):
        print('Desktop window (SDL, same run):')
        sys.stdout.flush()
        subprocess.run(['bash', script, host, '--frames', '1800', '--warmup', '600'], check=False)
    return 0


if __name__ == '__main__':
    sys.exit(main())
