"""The board's page in headless Chromium: a submitted run shows on its board
with a link to its replay, and a name with markup in it shows as text.

    board_page_test.py SERVER DATA_DIR FINISH_REPLAYS_DIR
"""
import os
import shutil
import sys
import tempfile

from board_fixture import Server

PROGRAM, DATA, FINISH = sys.argv[1:4]
SKIP = 77


def chromium():
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="prismdash-chromium-")
    # As root Chromium needs --no-sandbox; the rest keeps it off the network and quick to start.
    for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-first-run", "--window-size=1280,900", f"--user-data-dir={profile}"]:
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    return driver, profile


def main():
    for needed in ["/usr/bin/chromium", "/usr/bin/chromedriver"]:
        if not os.path.exists(needed):
            print(f"FAIL: {needed} is missing (scripts/setup.sh installs chromium and chromium-driver)")
            return 1
    server = Server(PROGRAM, DATA, "sqlite")
    driver = profile = None
    try:
        with open(os.path.join(FINISH, "timeattack1.replay"), "rb") as file:
            text = file.read()
        markup = "<b>Bold</b>&amp;"
        status, body = server.submit(markup, text)
        assert status == 201, (status, body)
        # A copy of a kept run is its owner's: it adds no line to the board.
        status, copy = server.submit("Copy Runner", text + b"# another copy\n")
        assert (status, copy["name"]) == (200, markup), (status, copy)
        with open(os.path.join(FINISH, "timeattack1-dark.replay"), "rb") as file:
            status, plain = server.submit("Plain Runner", file.read())
        assert status == 201, (status, plain)

        driver, profile = chromium()
        driver.get(server.base + "/")
        from selenium.webdriver.common.by import By

        section = driver.find_element(By.ID, "board-timeattack-1-normal")
        rows = section.find_elements(By.CSS_SELECTOR, "tr")
        cells = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")] for row in rows[1:]]
        assert cells == [["1", markup, "0:52:78", body["date"][:10], "replay"]], cells
        dark = driver.find_element(By.ID, "board-timeattack-1-dark").find_elements(By.CSS_SELECTOR, "tr")
        cells = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")] for row in dark[1:]]
        assert cells == [["1", "Plain Runner", "1:18:46", plain["date"][:10], "replay"]], cells
        # The markup stayed text: no element was made of it anywhere on the page.
        assert not driver.find_elements(By.CSS_SELECTOR, "td.name b"), "the name's markup became an element"
        link = section.find_element(By.LINK_TEXT, "replay").get_attribute("href")
        assert link == f"{server.base}/api/runs/{body['id']}/replay", link
        empty = driver.find_element(By.ID, "board-mugen-0-dark").text
        assert "No runs yet." in empty, empty
        if len(sys.argv) > 4:
            driver.save_screenshot(sys.argv[4])
        print("the board shows both runs; the markup name reads", repr(markup))
        return 0
    finally:
        if driver is not None:
            driver.quit()
        if profile is not None:
            shutil.rmtree(profile, ignore_errors=True)
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
