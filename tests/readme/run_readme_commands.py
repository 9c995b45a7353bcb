"""Runs the command lines of the README as a new user would after the quick
start: every line of its ```sh blocks, in order, in a fresh folder where
build/ is the build tree, then its ```python blocks as one script (the second
block goes on with the first one's names). Lines whose comment says "by hand"
are left out (they open windows, take long or change the machine).

    run_readme_commands.py README BUILD_DIR PYTHON
"""
import os
import re
import subprocess
import sys
import tempfile

BY_HAND = re.compile(r"#\s*by hand\b")


def blocks(text, language):
    """The contents of the fenced blocks of one language, in order."""
    return re.findall(r"^```" + language + r"\n(.*?)^```$", text, re.S | re.M)


def run(command, what, folder, env):
    done = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"FAIL: the README's {what} exits with {done.returncode}:\n{done.stdout}{done.stderr}")
    return done.stdout


def main(readme, build, python):
    text = open(readme, encoding="utf-8").read()
    lines = [line.strip() for block in blocks(text, "sh") for line in block.splitlines()]
    commands = [line for line in lines if line and not line.startswith("#") and not BY_HAND.search(line)]
    by_hand = [line for line in lines if BY_HAND.search(line)]
    python_code = "\n".join(blocks(text, "python"))
    # A README without runnable lines would pass silently: the quick start's
    # gaunt-tables lines and the Python examples must be among them.
    if not any(c.startswith("build/bin/gaunt-tables all") for c in commands) or "import gaunt_tables" not in python_code:
        sys.exit("FAIL: no quick-start command line or no Python example found in the README")

    env = dict(os.environ, PYTHONPATH=os.path.join(build, "python"))
    with tempfile.TemporaryDirectory() as folder:
        os.symlink(os.path.abspath(build), os.path.join(folder, "build"))
        for command in commands:
            print(f"$ {command}")
            print(run(["bash", "-o", "pipefail", "-c", command], f"command line\n    {command}\n", folder, env), end="")
        print(f"$ {python} <the README's Python examples>")
        print(run([python, "-c", python_code], "Python examples", folder, env), end="")
    print(f"README ok: {len(commands)} command lines and the Python examples ran; "
          f"{len(by_hand)} lines are marked 'by hand'")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
