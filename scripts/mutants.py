#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Mutation testing of the game's C++ sources (`make mutants`).

    scripts/mutants.py [--since REF] [FILE...]

Plants one small fault at a time in a line of a file under source/ (a comparison loosened, && and
|| swapped, a condition negated, a constant or an index moved by one, a return value flipped, a
call left out, a += made an =), rebuilds the unit tests and runs those that cover the file. A
fault no test notices is a survivor, printed as `file:line: original -> mutant`.

The faults are planted in copies of the tree (build-mutants/w0/src, w1/src...), each with a build
folder of its own that takes the media of the normal build; the tree itself is never written. The
copies stay for the next run, which brings them up to date and rebuilds them incrementally.
"""

import argparse
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCE_SUFFIXES = {".cpp", ".cc", ".cxx", ".h", ".hpp"}
# A platform unit's Windows and web files (source/CMakeLists.txt picks one file a unit per system).
OTHER_SYSTEMS_FILE = re.compile(r"_(windows|web)\.cpp$")
# The unit test executable inside a build folder, and how ctest runs it (tests/CMakeLists.txt).
UNIT_TESTS_TARGET = "brewquake_tests"
UNIT_TESTS_BINARY = Path("tests") / UNIT_TESTS_TARGET
HEADLESS_ENV = {"SDL_VIDEODRIVER": "dummy", "SDL_RENDER_DRIVER": "software", "SDL_AUDIODRIVER": "dummy"}
# A mutant that hangs is stopped after this many times the unmutated run's time, plus a margin
# for a machine busy with the other copies' builds.
TIMEOUT_FACTOR = 3
TIMEOUT_MARGIN_S = 10
BUILD_TIMEOUT_S = 900
# A mutant may make the game signal every process it can (kill() of -1 is one `if` away from a
# reaped child), which as root is the whole machine: as root each test run gets a process
# namespace of its own, whose processes end with it.
OWN_PROCESSES = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]

# Calls whose only effect is a message, and checks that a release build leaves out or the compiler makes.
LOGGING_CALLS = {"printf", "fprintf", "puts", "fputs", "SDL_Log", "SDL_LogInfo", "SDL_LogWarn",
                 "SDL_LogError", "SDL_LogDebug", "SDL_LogVerbose", "SDL_LogCritical", "SDL_LogMessage",
                 "std::cout", "std::cerr", "std::clog"}
ASSERT_CALLS = {"assert", "static_assert", "SDL_assert", "SDL_assert_release", "SDL_assert_paranoid"}
SKIPPED_CALLS = LOGGING_CALLS | ASSERT_CALLS
KEYWORDS = {"if", "while", "for", "switch", "return", "sizeof", "alignof", "decltype", "delete",
            "new", "throw", "case", "else", "do", "goto", "static_cast", "const_cast",
            "reinterpret_cast", "dynamic_cast", "catch", "typeid", "noexcept"}

RELATIONAL = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}


# ---------------------------------------------------------------------------------------------
# Finding the mutants

def mask_code(text):
    """The text with its comments blanked out and the insides of its string and character
    literals replaced by '_', keeping every line break and column: what is left is code."""
    out = list(text)
    n = len(text)

    def blank(start, end, fill):
        for k in range(start, end):
            if out[k] != "\n":
                out[k] = fill

    def literal_end(start, quote):
        k = start + 1
        while k < n and text[k] != quote and text[k] != "\n":
            k += 2 if text[k] == "\\" else 1
        return min(k, n - 1)

    i = 0
    while i < n:
        c = text[i]
        word = re.search(r"\w*$", text[max(0, i - 8):i]).group()
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(i, end, " ")
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(i, end, " ")
            i = end
        elif c == '"' and word in ("R", "u8R", "uR", "UR", "LR"):
            delimiter = text[i + 1:text.find("(", i)]
            end = text.find(")" + delimiter + '"', i)
            end = n - 1 if end < 0 else end + len(delimiter) + 1
            blank(i + 1, end, "_")
            i = end + 1
        elif c == '"' or (c == "'" and word in ("", "u8", "u", "U", "L")):
            # A ' after a digit is a digit separator, not a character literal.
            end = literal_end(i, c)
            blank(i + 1, end, "_")
            i = end + 1
        else:
            i += 1
    return "".join(out)


def matching(code, start, opening, closing):
    """The index of the bracket that closes the one at `start` on the same line, or -1."""
    depth = 0
    for k in range(start, len(code)):
        if code[k] == opening:
            depth += 1
        elif code[k] == closing:
            depth -= 1
            if depth == 0:
                return k
    return -1


def statement_head(code):
    """Where a line's statement starts once an `if (...)`, `while (...)`, `for (...)` or `else` in
    front of it on the same line is passed over."""
    k = len(code) - len(code.lstrip())
    while True:
        rest = code[k:]
        m = re.match(r"(?:\}\s*)?else\s+", rest)
        if m:
            k += m.end()
            continue
        m = re.match(r"(?:if|while|for)\s*\(", rest)
        if not m:
            return k
        close = matching(code, k + m.end() - 1, "(", ")")
        if close < 0:
            return k
        k = close + 1 + len(code[close + 1:]) - len(code[close + 1:].lstrip())


def called_name(code, start):
    """The name of what a statement starting at `start` calls, if it starts with a call."""
    m = re.match(r"(?:\(void\)\s*)?((?:\w+(?:\[[^\[\]]*\])*\s*(?:::|\.|->)\s*)*\w+)\s*(\(|<<)", code[start:])
    return (m.group(1), start + m.start(2), m.group(2)) if m else (None, -1, None)


def first_name(chain):
    return re.match(r"[\w:]*", chain).group().rstrip(":")


def is_skipped_call(name):
    return name is not None and (name in SKIPPED_CALLS or first_name(name) in SKIPPED_CALLS)


DECLARATION = re.compile(
    r"\s*(?:(?:static|const|constexpr|inline|unsigned|signed|struct|thread_local)\s+)*"
    r"([A-Za-z_][\w:<>,]*)[\s*&]+(?:const\s+)?[A-Za-z_]\w*\[")
INTEGER = re.compile(r"(?<![\w.'])(\d+)([uUlL]*)(?![\w.'])")


def line_mutants(line, code):
    """Every single-edit mutant of one line, as (operator, mutated line), left to right.
    `code` is the line masked by mask_code."""
    edits = []  # (start, end, replacement, operator)

    for m in re.finditer(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)", code):
        edits.append((m.start(), m.end(), RELATIONAL[m.group()], "relational"))
    for m in re.finditer(r"(?<=\s)(&&|\|\|)(?=\s)", code):
        edits.append((m.start(), m.end(), "||" if m.group() == "&&" else "&&", "logical"))
    for m in re.finditer(r"(?<=\s)(\+=|-=)(?=\s)", code):
        edits.append((m.start(), m.end(), "=", "assignment"))

    for m in re.finditer(r"\b(?:if|while)\s*\(", code):
        close = matching(code, m.end() - 1, "(", ")")
        condition = code[m.end():close]
        # A lone == or != negated is the same mutant as the operator flipped.
        operators = re.findall(r"(?<=\s)(?:<=|>=|==|!=|<|>|&&|\|\||\?)(?=\s)", condition)
        lone_equality = operators in (["=="], ["!="])
        if close > m.end() and not lone_equality:
            edits.append((m.end(), close, "!(" + line[m.end():close] + ")", "negation"))

    for m in INTEGER.finditer(code):
        if re.search(r"\d[eE][-+]$", code[:m.start()]):
            continue  # the exponent of a floating-point number
        value = int(m.group(1))
        moved = {0: 1, 1: 0}.get(value, value + 1)
        edits.append((m.start(1), m.end(1), str(moved), "constant"))

    declaration = DECLARATION.match(code)
    if declaration and declaration.group(1) in KEYWORDS:
        declaration = None
    for m in re.finditer(r"(?<=[\w)\]])\[(?!\[)", code):
        if declaration and m.start() == declaration.end() - 1:
            continue  # the size of an array being declared
        close = matching(code, m.start(), "[", "]")
        index = line[m.start() + 1:close] if close > 0 else ""
        if not index.strip() or re.fullmatch(r"\s*\d+[uUlL]*\s*|.*\s[-+]\s+1\s*", index):
            continue  # empty, or a constant: the constants' own mutants move it
        edits.append((m.start() + 1, close, index + " + 1", "index"))

    for m in re.finditer(r"\breturn\s+", code):
        end = m.end()
        depth = 0
        while end < len(code) and not (code[end] == ";" and depth == 0):
            depth += code[end] in "([{"
            depth -= code[end] in ")]}"
            end += 1
        value = line[m.end():end].strip()
        if end == len(code) or not value:
            continue
        if value in ("true", "false"):
            edits.append((m.end(), end, "false" if value == "true" else "true", "return"))
        elif not re.match(r"\d+[uUlL]*$|nullptr$|\*|std::(string|vector)\b", value) and not re.search(r'["{]', value):
            edits.append((m.end(), m.end() + len(value), "!(" + value + ")", "return"))

    head = statement_head(code)
    name, open_paren, kind = called_name(code, head)
    if name and kind == "(" and name.split("::")[-1] not in KEYWORDS and not is_skipped_call(name):
        close = matching(code, open_paren, "(", ")")
        if close > 0 and code[close + 1:].strip() == ";":
            edits.append((head, len(code.rstrip()), "{}", "call"))

    seen = set()
    mutants = []
    for start, end, replacement, operator in sorted(edits, key=lambda e: (e[0], e[1])):
        mutated = line[:start] + replacement + line[end:]
        if mutated != line and mutated not in seen:
            seen.add(mutated)
            mutants.append((operator, mutated))
    return mutants


def mutable_lines(text):
    """The numbers (from 1) of the lines that can change what the program does, with each
    line's masked code: not blank or comment-only, not a preprocessor line, not an assert, and not
    a statement whose only effect is a message (also when it spans several lines)."""
    code_lines = mask_code(text).split("\n")
    lines = text.split("\n")
    result = []
    preprocessor = False
    skip_depth = 0
    for number, (line, code) in enumerate(zip(lines, code_lines), start=1):
        stripped = code.strip()
        continued = preprocessor
        preprocessor = (stripped.startswith("#") or continued) and line.rstrip().endswith("\\")
        if continued or stripped.startswith("#") or not stripped:
            continue
        if skip_depth > 0:
            skip_depth += code.count("(") - code.count(")")
            continue
        head = statement_head(code)
        name, _, _ = called_name(code, head)
        if is_skipped_call(name):
            skip_depth = max(0, code.count("(") - code.count(")"))
            continue
        result.append((number, line, code))
    return result


@dataclass(frozen=True)
class Mutant:
    path: str        # relative to the tree, e.g. source/framepacer.cpp
    line: int        # from 1
    operator: str
    original: str    # the whole line as it is
    mutated: str     # the whole line with the fault

    def __str__(self):
        return f"{self.path}:{self.line}: {self.original.strip()} -> {self.mutated.strip()}"


def file_mutants(path, text, only_lines=None):
    mutants = []
    for number, line, code in mutable_lines(text):
        if only_lines is None or number in only_lines:
            for operator, mutated in line_mutants(line, code):
                mutants.append(Mutant(path, number, operator, line, mutated))
    return mutants


def read_source(path):
    return path.read_bytes().decode("utf-8", "surrogateescape")


def write_source(path, text):
    path.write_bytes(text.encode("utf-8", "surrogateescape"))


def mutated_text(text, mutant):
    lines = text.split("\n")
    assert lines[mutant.line - 1] == mutant.original
    lines[mutant.line - 1] = mutant.mutated
    return "\n".join(lines)


# ---------------------------------------------------------------------------------------------
# Which lines, which tests

def parse_diff(diff):
    """{path: set of line numbers} of the new side of a `git diff -U0`."""
    changed = {}
    path = None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            path = None if line == "+++ /dev/null" else line[6:] if line.startswith("+++ b/") else line[4:]
        elif line.startswith("@@") and path is not None:
            m = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", line)
            start, count = int(m.group(1)), int(m.group(2) or 1)
            changed.setdefault(path, set()).update(range(start, start + count))
    return changed


def git(*args):
    return subprocess.run(["git", "-C", str(ROOT), *args], check=True, capture_output=True, text=True).stdout


def changed_since(ref):
    """The lines of source/ changed between REF and the tree as it is; a new file counts whole."""
    changed = parse_diff(git("diff", "-U0", "-M", "--no-color", ref, "--", "source"))
    for path in git("ls-files", "--others", "--exclude-standard", "--", "source").split():
        changed[path] = None
    return {path: lines for path, lines in changed.items() if Path(path).suffix in SOURCE_SUFFIXES}


def suites_of(test_text):
    names = re.findall(r"^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,", test_text, re.M)
    return sorted(set(names))


def covering_tests(root, path):
    """The test files that cover a source file: the one that mirrors it (tests/DIR/test_NAME.cpp
    for source/DIR/NAME.cpp, or a test_NAME.cpp elsewhere under tests/), else those that include
    NAME.h; then the same for NAME without its last _part (framepacer for framepacer_posix, the
    system half of the unit). Empty when none is known."""
    relative = Path(path).relative_to("source")
    tests = root / "tests"
    names = [relative.stem]
    while "_" in names[-1]:
        names.append(names[-1].rsplit("_", 1)[0])
    for name in names:
        mirror = tests / relative.parent / f"test_{name}.cpp"
        if mirror.exists():
            return [mirror]
        anywhere = sorted(tests.glob(f"**/test_{name}.cpp"))
        if anywhere:
            return anywhere[:1]
        include = re.compile(r'^\s*#\s*include\s+"(?:[\w./-]*/)?' + re.escape(name) + r'\.h"', re.M)
        includers = [f for f in sorted(tests.glob("**/*.cpp")) if include.search(f.read_text(errors="replace"))]
        if includers:
            return includers
    return []


def gtest_filter(test_files):
    """A --gtest_filter for the suites of those files, parameterised ones with any prefix; None
    (the whole unit suite) when they hold none."""
    suites = sorted({s for f in test_files for s in suites_of(f.read_text(errors="replace"))})
    return ":".join(f"{s}.*:*/{s}.*" for s in suites) or None


# ---------------------------------------------------------------------------------------------
# Running them

class Interrupted(Exception):
    pass


class Worker:
    """One scratch copy of the tree with its own build folder; runs one mutant at a time."""

    def __init__(self, index, base, media, build_jobs, isolation=()):
        self.name = f"w{index}"
        self.isolation = list(isolation)  # the prefix of every test command (test_isolation)
        self.src = base / self.name / "src"
        self.build = base / self.name / "build"
        self.media = media
        self.build_jobs = build_jobs
        self.procs = []
        self.lock = threading.Lock()
        self.stopping = False
        self.planted = None  # (path, original text) while a mutant is in the copy
        self.tmp = None  # the tests' TMPDIR, emptied after each run: a killed test leaves its folders

    def log(self, name):
        return self.build.parent / name

    def sync(self, root, files):
        """The copy made equal to the tree at root: only changed files are written (so the next
        build is incremental, and a mutant left by a killed run is replaced), files the tree no
        longer has are removed."""
        self.src.mkdir(parents=True, exist_ok=True)
        for relative in files:
            source, copy = root / relative, self.src / relative
            if source.is_symlink() or not source.is_file():
                continue
            data = source.read_bytes()
            if not copy.is_file() or copy.read_bytes() != data:
                copy.parent.mkdir(parents=True, exist_ok=True)
                copy.write_bytes(data)
            copy.chmod(source.stat().st_mode & 0o777)
        wanted = {str(f) for f in files}
        for folder, dirs, names in os.walk(self.src, topdown=False):
            for name in names:
                copy = Path(folder) / name
                if str(copy.relative_to(self.src)) not in wanted:
                    copy.unlink()
            if folder != str(self.src) and not os.listdir(folder):
                os.rmdir(folder)

    def run(self, command, timeout, log, cwd=None, env=None):
        """'ok', 'failed' or 'timeout'. Whatever the command started is gone when this returns;
        an interruption stops it at once."""
        with open(log, "w") as out:
            proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT,
                                    stdin=subprocess.DEVNULL, start_new_session=True)
        with self.lock:
            if self.stopping:
                kill_group(proc)
            self.procs.append(proc)
        try:
            status = "ok" if proc.wait(timeout) == 0 else "failed"
        except subprocess.TimeoutExpired:
            status = "timeout"
        finally:
            kill_group(proc)
            with self.lock:
                self.procs.remove(proc)
        if self.stopping:
            raise Interrupted()
        return status

    def configure(self):
        cache = self.build / "CMakeCache.txt"
        if cache.exists() and f"BREWQUAKE_MEDIA_FROM:PATH={self.media}\n" in cache.read_text():
            return "ok"
        # No debug information: it would only slow down every link.
        command = ["cmake", "-S", str(self.src), "-B", str(self.build), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                   "-DBREWQUAKE_TESTS=ON", f"-DBREWQUAKE_MEDIA_FROM={self.media}",
                   "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG", "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"]
        return self.run(command, BUILD_TIMEOUT_S, self.log("configure.log"))

    def compile(self):
        command = ["cmake", "--build", str(self.build), "--target", UNIT_TESTS_TARGET, "-j", str(self.build_jobs)]
        return self.run(command, BUILD_TIMEOUT_S, self.log("build.log"))

    def test(self, selection, shards, timeout):
        """'ok' when every selected test passes (a --gtest_filter, None for all), and the
        seconds the test processes took in all. The tests run in shards side by side; once one
        shard fails, the others are stopped."""
        binary = str(self.build / UNIT_TESTS_BINARY)
        command = [*self.isolation, binary] + ([] if selection is None else [f"--gtest_filter={selection}"])
        results = [None] * shards
        seconds = [0.0] * shards

        def shard(k):
            env = dict(os.environ, **HEADLESS_ENV, TMPDIR=str(self.tmp),
                       GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(k))
            begun = time.monotonic()
            try:
                results[k] = self.run(command, timeout, self.log(f"test-{k}.log"), self.build / "tests", env)
            except Interrupted:
                results[k] = "interrupted"
            seconds[k] = time.monotonic() - begun
            if results[k] != "ok":
                with self.lock:
                    for proc in self.procs:
                        kill_group(proc)

        threads = [threading.Thread(target=shard, args=(k,)) for k in range(shards)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.empty_tmp()
        if "interrupted" in results:
            raise Interrupted()
        status = "timeout" if "timeout" in results else "failed" if "failed" in results else "ok"
        return status, sum(seconds)

    def make_tmp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix=f"brewquake-mutants-{self.name}-"))
        self.tmp.chmod(0o1777)  # as /tmp: some tests run the game as another user

    def empty_tmp(self, remove=False):
        if self.tmp and self.tmp.exists():
            # The full-disk test mounts a small file system as root, and a killed test leaves it.
            with open("/proc/mounts") as mounts:
                for point in [line.split()[1] for line in mounts]:
                    if point.startswith(f"{self.tmp}/"):
                        subprocess.run(["umount", "-l", point], stderr=subprocess.DEVNULL)
            subprocess.run(["chmod", "-R", "u+rwx", str(self.tmp)], stderr=subprocess.DEVNULL)
            for entry in ([self.tmp] if remove else list(self.tmp.iterdir())):
                shutil.rmtree(entry, ignore_errors=True) if entry.is_dir() else entry.unlink()

    def plant(self, mutant, text):
        self.planted = (mutant.path, text)
        write_source(self.src / mutant.path, mutated_text(text, mutant))

    def restore(self):
        if self.planted:
            path, text = self.planted
            write_source(self.src / path, text)
            self.planted = None

    def stop(self):
        with self.lock:
            self.stopping = True
            for proc in self.procs:
                kill_group(proc)


def test_isolation():
    """The prefix that runs a test command in processes of its own, or [] when that is not
    needed (not root) or cannot be had (no unshare, or a container that forbids it)."""
    if os.geteuid() != 0:
        return []
    try:
        done = subprocess.run([*OWN_PROCESSES, "true"], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError:
        done = None
    if done is None or done.returncode != 0:
        fail("running as root, but unshare cannot give the tests a process namespace of their own: "
             "a mutant could signal every process of the machine; run as an ordinary user")
    return OWN_PROCESSES


def kill_group(proc):
    """A command and everything it started (its process group) killed, also when the command has
    ended by itself: a crashed test leaves the game it started running, and a mutated game may
    not quit on SIGTERM."""
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


def passed_count(log):
    m = re.search(r"\[  PASSED  \] (\d+) test", log.read_text(errors="replace"))
    return int(m.group(1)) if m else 0


def in_parallel(items, action, stop):
    """action(item) for each item on threads of its own; the first exception is raised again.
    On an interruption (Ctrl-C, SIGTERM) stop() ends what the threads run, and the threads are
    waited for, so that each has put its file back before this returns."""
    errors = []

    def run(item):
        try:
            action(item)
        except BaseException as e:
            errors.append(e)

    threads = [threading.Thread(target=run, args=(item,)) for item in items]
    for t in threads:
        t.start()
    try:
        while any(t.is_alive() for t in threads):
            for t in threads:
                t.join(0.2)
    except KeyboardInterrupt:
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(sig, signal.SIG_IGN)
        stop()
        for t in threads:
            t.join()
        raise
    if errors:
        raise errors[0]


def fail(message):
    print(f"mutants: {message}", file=sys.stderr)
    sys.exit(2)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="*", help="C++ files under source/ (every line of each)")
    parser.add_argument("--since", metavar="REF", help="the lines of source/ changed since REF (git diff)")
    parser.add_argument("--build", default="build", help="the normal build, whose media the copies take (default: build)")
    parser.add_argument("--work", default="build-mutants", help="the folder of the scratch copies (default: build-mutants)")
    parser.add_argument("-j", "--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2),
                        help="copies building and testing side by side (default: half the cores)")
    parser.add_argument("--whole-suite", action="store_true",
                        help="run the whole unit suite for every mutant, not first the tests that cover its file")
    parser.add_argument("--no-confirm", action="store_true",
                        help="report a mutant that survives the covering tests without running the whole unit suite on it")
    parser.add_argument("--list", action="store_true", help="print the mutants without running them")
    args = parser.parse_args(argv)

    # What to mutate: {path relative to the tree: None for every line, or a set of lines}.
    wanted = changed_since(args.since) if args.since else {}
    for name in args.files:
        path = Path(name).resolve()
        try:
            relative = path.relative_to(ROOT)
        except ValueError:
            fail(f"{name} is not in {ROOT}")
        if relative.parts[0] != "source" or path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            fail(f"{name} is not a C++ file under source/")
        wanted[str(relative)] = None
    if not args.files and not args.since:
        fail("name the files to mutate, or --since REF")

    # The other systems' halves of the platform units are not compiled by this build: a fault
    # planted there would survive every test.
    elsewhere = sorted(p for p in wanted if OTHER_SYSTEMS_FILE.search(p))
    for path in elsewhere:
        print(f"mutants: left out {path}, a file of another system's build", file=sys.stderr)
        del wanted[path]
    texts = {path: read_source(ROOT / path) for path in sorted(wanted) if (ROOT / path).is_file()}
    mutants = [m for path, text in texts.items() for m in file_mutants(path, text, wanted[path])]
    if args.list:
        for m in mutants:
            print(f"{m}    [{m.operator}]")
        print(f"{len(mutants)} mutants")
        return 0
    if not mutants:
        print("no mutants: nothing to mutate on those lines")
        return 0

    media = (ROOT / args.build / "game" / "media").resolve()
    if not (media / "gfx").is_dir():
        fail(f"no media in {media}: build the game first (make media)")
    base = (ROOT / args.work).resolve()
    base.mkdir(parents=True, exist_ok=True)
    lock = open(base / "lock", "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        fail(f"another run is using {base}")

    cores = os.cpu_count() or 2
    count = max(1, min(args.jobs, len(mutants)))
    isolation = test_isolation()
    workers = [Worker(k, base, media, max(1, cores // count), isolation) for k in range(count)]
    selections = {path: None if args.whole_suite else gtest_filter(covering_tests(ROOT, path)) for path in texts}
    confirm = not args.no_confirm

    def interrupt(signum, frame):
        raise KeyboardInterrupt()

    def stop_all():
        for w in workers:
            w.stop()

    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, interrupt)
    started = time.monotonic()
    results = {}
    try:
        print(f"mutants: {len(mutants)} in {len(texts)} files; preparing {count} copies in {base}", file=sys.stderr)
        files = [Path(f) for f in git("ls-files", "-z", "-co", "--exclude-standard").split("\0") if f]

        def prepare(w):
            w.make_tmp()
            w.sync(ROOT, files)
            if w.configure() != "ok" or w.compile() != "ok":
                raise RuntimeError(f"the unmutated tree does not build in {w.build} (see {w.log('build.log')})")

        in_parallel(workers, prepare, stop_all)

        # Each selection once on the unmutated tree: it must pass, and the seconds its test
        # processes take in all set its time limit. The whole unit suite first, on every core.
        cost = {}

        def baseline(pair):
            w, selection = pair
            shards = cores if selection is None else 1
            status, seconds = w.test(selection, shards, BUILD_TIMEOUT_S)
            logs = [w.log(f"test-{k}.log") for k in range(shards)]
            ran = sum(passed_count(log) for log in logs)
            if status == "ok" and ran == 0 and selection is not None:
                return  # its tests are all of another system's build: the whole suite covers it
            if status != "ok" or ran == 0:
                raise RuntimeError(f"the unmutated tests do not pass in {w.build} (see {logs[0]})")
            cost[selection] = seconds

        pending = sorted({s for s in selections.values() if s is not None})
        while pending:
            batch, pending = pending[:count], pending[count:]
            in_parallel(list(zip(workers, batch)), baseline, stop_all)
        selections = {path: s if s in cost else None for path, s in selections.items()}
        if confirm or None in selections.values():
            baseline((workers[0], None))
        prepared = time.monotonic() - started

        queue = list(mutants)
        queue_lock = threading.Lock()
        done = [0]
        busy = [0]

        def run_tests(w, selection, timed_as):
            # The covering tests in one process. The whole suite (timed_as None) in shards, two
            # for each core the busy copies share (its tests wait about half of their time):
            # fewer while every copy is busy, more towards the end of a run.
            shards = 1
            if timed_as is None:
                with queue_lock:
                    shards = min(cores, max(1, 2 * cores // (count if queue else max(1, busy[0]))))
            status, _ = w.test(selection, shards, TIMEOUT_MARGIN_S + TIMEOUT_FACTOR * cost[timed_as] / shards)
            return status

        def work(w):
            while True:
                with queue_lock:
                    if not queue:
                        return
                    m = queue.pop(0)
                    busy[0] += 1
                begun = time.monotonic()
                w.plant(m, texts[m.path])
                try:
                    if w.compile() != "ok":
                        status = "didn't build"
                    else:
                        selection = selections[m.path]
                        outcome = run_tests(w, selection, selection)
                        if outcome == "ok" and selection is not None and confirm:
                            # The rest of the unit suite, which might notice it too.
                            outcome = run_tests(w, f"-{selection}", None)
                        status = {"ok": "survived", "failed": "killed", "timeout": "timed out"}[outcome]
                finally:
                    w.restore()
                with queue_lock:
                    busy[0] -= 1
                    results[m] = status
                    done[0] += 1
                    print(f"[{done[0]}/{len(mutants)}, {time.monotonic() - begun:.0f} s] {status}: {m}",
                          file=sys.stderr, flush=True)

        in_parallel(workers, work, stop_all)
    except (KeyboardInterrupt, Interrupted):
        print(f"\nmutants: interrupted; the copies in {base} hold no mutant", file=sys.stderr)
        return 130
    except RuntimeError as e:
        fail(str(e))
    finally:
        for w in workers:
            w.stop()
            w.restore()
            w.empty_tmp(remove=True)

    minutes = (time.monotonic() - started) / 60
    survivors = [m for m in mutants if results[m] == "survived"]
    statuses = list(results.values())
    killed = statuses.count("killed") + statuses.count("timed out")
    unbuilt = statuses.count("didn't build")
    if survivors:
        print("survivors:")
        for m in survivors:
            print(m)
    score = f"{100 * killed / (killed + len(survivors)):.0f}%" if killed + len(survivors) else "-"
    print(f"mutants: {len(mutants)}, killed: {killed} ({statuses.count('timed out')} by time-out), "
          f"survived: {len(survivors)}, didn't build: {unbuilt}, score: {score}, "
          f"{minutes:.1f} minutes ({prepared / 60:.1f} preparing {count} copies), "
          f"{len(mutants) / minutes:.1f} mutants per minute")
    return 0


if __name__ == "__main__":
    sys.exit(main())
