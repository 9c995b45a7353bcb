"""Every value the help texts and docs/translation-coefficients.md show is
the program's own output for the arguments stated with it, compared at test
time (not with strings kept here):

- a help text's example: after a line ending "For example ...:", an
  indented line "gaunt-tables ARGS" followed by
  the lines it prints, indented alike (no "$": help2man makes the help a
  manual page);
- the worked values of docs/translation-coefficients.md: each table row
  names A or B and (m, n, mu, nu), and the heading states kd, theta and phi;
  its cells hold what 'gaunt-tables translation' prints after " = " for the
  outgoing and the regular wave; the line of Xu's form likewise with
  --normalization xu.

    check_shown_values.py GAUNT_TABLES DOCS_DIR [--update]

--update writes the program's output into the docs instead of comparing
(after a change of the values' last digits, say).
"""
import re
import subprocess
import sys

COMMANDS = ["", "coefficient", "coefficients", "positions", "all", "verify", "translation"]
NAME = re.compile(r"([AB])_\{(−?-?\d+),(\d+)\}\^\{(−?-?\d+),(\d+)\}")


def run(program, args):
    done = subprocess.run([program, *args], capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        sys.exit(f"FAIL: gaunt-tables {' '.join(args)} exits with {done.returncode}: {done.stderr}")
    return done.stdout


def help_examples(program):
    """(command, shown lines, printed lines) of every help example."""
    failures = []
    examples = 0
    for command in COMMANDS:
        text = run(program, [command, "--help"] if command else ["--help"]).splitlines()
        for i, line in enumerate(text):
            match = re.match(r"^(\s+)gaunt-tables (.*)$", line)
            if not match or i == 0 or not re.search(r"for example\b.*:$", text[i - 1], re.I):
                continue
            indent, args = match.group(1), match.group(2).split()
            shown = []
            for following in text[i + 1:]:
                if not following.startswith(indent + following.strip()[:1]) or not following.strip() \
                        or following.strip().startswith("gaunt-tables "):
                    break
                shown.append(following[len(indent):])
            printed = run(program, args).splitlines()
            examples += 1
            if shown != printed:
                failures.append(f"'{command} --help' shows for 'gaunt-tables {' '.join(args)}':\n  "
                                + "\n  ".join(shown) + "\nwhile the program prints:\n  " + "\n  ".join(printed))
    return examples, failures


def pair(program, name, arguments, options):
    kind, m, n, mu, nu = NAME.match(name).groups()
    indices = [m.replace("−", "-"), n, mu.replace("−", "-"), nu]
    for line in run(program, ["translation", *options, "--", *indices, *arguments]).splitlines():
        if line.startswith(kind + "("):
            return line.split(" = ", 1)[1]
    sys.exit(f"FAIL: no {kind} line in the output of translation {' '.join(indices)}")


def docs_values(program, docs, update):
    path = docs + "/translation-coefficients.md"
    text = open(path, encoding="utf-8").read()
    heading = re.search(r"^## Worked values \(kd = (\S+), θ = (\S+), φ = (\S+)\)$", text, re.M)
    if not heading:
        sys.exit(f"FAIL: {path} has no heading 'Worked values (kd = .., θ = .., φ = ..)'")
    arguments = list(heading.groups())
    failures, values = [], 0
    lines = text.split("\n")
    for i, line in enumerate(lines):
        row = re.match(r"^\| (" + NAME.pattern + r") \| (.*) \| (.*) \|$", line)
        if row:
            name, outgoing, regular = row.group(1), row.group(7), row.group(8)
            want = [pair(program, name, arguments, []), pair(program, name, arguments, ["--wave", "regular"])]
            values += 2
            if [outgoing, regular] != want:
                failures.append(f"{name}: the table shows {outgoing} | {regular}, the program prints "
                                f"{want[0]} | {want[1]}")
                lines[i] = f"| {name} | {want[0]} | {want[1]} |"
        if not xu_block(lines, i):
            continue
        for xu in re.finditer(r"(" + NAME.pattern + r") = (.+? i)(?=[,.](?: |$))", line):
            want = pair(program, xu.group(1), arguments, ["--normalization", "xu"])
            values += 1
            if xu.group(7) != want:
                failures.append(f"{xu.group(1)} (xu): the docs show {xu.group(7)}, the program prints {want}")
                lines[i] = lines[i].replace(xu.group(7), want)
    if values == 0:
        sys.exit(f"FAIL: no worked values found in {path}")
    if update and failures:
        open(path, "w", encoding="utf-8").write("\n".join(lines))
        print(f"{path}: {len(failures)} values written from the program's output")
        return values, []
    return values, failures


def xu_block(lines, i):
    """Whether line i continues the paragraph of Xu's form."""
    while i >= 0 and lines[i].strip():
        if lines[i].startswith("Xu's form"):
            return True
        i -= 1
    return False


def main(program, docs, *flags):
    update = "--update" in flags
    examples, failures = help_examples(program)
    values, more = docs_values(program, docs, update)
    failures += more
    if examples == 0:
        failures.append("no help example ('  gaunt-tables ...') found")
    if failures:
        sys.exit("FAIL:\n" + "\n".join(failures))
    print(f"ok: {examples} help examples and {values} worked values are the program's output")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
