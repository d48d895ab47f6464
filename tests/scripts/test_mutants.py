# SPDX-License-Identifier: MIT
# scripts/mutants.py without a build: which mutants a line gives, which lines are left alone, the
# lines of a diff, the tests that cover a file, and how the scratch copies are kept free of mutants.
import contextlib
import io
import subprocess
import sys
import tempfile
import textwrap
import threading
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
import mutants  # noqa: E402


def mutants_of(line):
    return [mutated.strip() for _, mutated in mutants.line_mutants(line, mutants.mask_code(line))]


class LineMutants(unittest.TestCase):
    CASES = [
        ("if (a < b && c != 0) {",
         ["if (!(a < b && c != 0)) {", "if (a <= b && c != 0) {", "if (a < b || c != 0) {",
          "if (a < b && c == 0) {", "if (a < b && c != 1) {"]),
        ("while (left >= 2)", ["while (!(left >= 2))", "while (left > 2)", "while (left >= 3)"]),
        # Negating a lone == is the same mutant as the != one.
        ("if (n == 0) errno = EIO;", ["if (n != 0) errno = EIO;", "if (n == 1) errno = EIO;"]),
        ("done += size_t(n);", ["done = size_t(n);"]),
        ("speed -= 1;", ["speed = 1;", "speed -= 0;"]),
        ("return true;", ["return false;"]),
        ("return ready(x) && !late;", ["return !(ready(x) && !late);", "return ready(x) || !late;"]),
        ("mSounds[i].play();", ["{}", "mSounds[i + 1].play();"]),
        ("if (fd >= 0) close(fd);", ["if (!(fd >= 0)) close(fd);", "if (fd > 0) close(fd);",
                                      "if (fd >= 1) close(fd);", "if (fd >= 0) {}"]),
        ("x = grid[row][col - 1];", ["x = grid[row + 1][col - 1];", "x = grid[row][col - 0];"]),
        # Not comparisons, not integers, not indexes: nothing to mutate.
        ("std::vector<std::pair<int, int>> values;", []),
        ("p->next = q << 2 >> 1;", ["p->next = q << 3 >> 1;", "p->next = q << 2 >> 0;"]),
        ("const float f = 1.5f * 2e-3f + x.y0;", []),
        ("char target[PATH_MAX];", []),
        ("auto f = [&](int v) { return v; };", ["auto f = [&](int v) { return !(v); };"]),
        ("return nullptr;", []),
        ("return \"<none>\";", []),
        ("SafeFileWriter writer(path);", []),
        ("value = f(a, b);", []),
        # Only the code: what is quoted or commented stays.
        ('name = "a < b && c" + x;  // a < b', []),
        ("if (c == '<' || c == '>') {", ["if (!(c == '<' || c == '>')) {", "if (c != '<' || c == '>') {",
                                          "if (c == '<' && c == '>') {", "if (c == '<' || c != '>') {"]),
    ]

    def test_each_line_gives_its_mutants_left_to_right(self):
        for line, expected in self.CASES:
            with self.subTest(line=line):
                self.assertEqual(mutants_of("    " + line), expected)

    def test_a_mutant_keeps_the_rest_of_the_line(self):
        for _, mutated in mutants.line_mutants("    if (a < b) go();  // why", "    if (a < b) go();        "):
            self.assertTrue(mutated.startswith("    if ") and mutated.endswith("  // why"), mutated)


class SkippedLines(unittest.TestCase):
    SOURCE = textwrap.dedent('''\
        // a comment with a < b
        #include "x.h"
        #define LIMIT(a, b) ((a) < (b) ? \\
                             1 : 0)
        /* a block
           if (a < b) */
        printf("%d\\n", a < b);
        printf("%d\\n",
               a + 1 < b);
        assert(i < n);
        static_assert(sizeof(int) == 4, "int");
        if (ok) printf("x < y");
        std::cerr << "a" << (b < c) << std::endl;
        SDL_Log("%d", 1);
        s = R"d(a < b && ")d"; t = u < v;
        x = y < z;  // a && b
        ''')

    def test_only_the_lines_that_do_something(self):
        lines = [number for number, _, _ in mutants.mutable_lines(self.SOURCE)]
        self.assertEqual(lines, [15, 16])
        found = mutants.file_mutants("source/x.cpp", self.SOURCE)
        self.assertEqual([str(m) for m in found], [
            'source/x.cpp:15: s = R"d(a < b && ")d"; t = u < v; -> s = R"d(a < b && ")d"; t = u <= v;',
            "source/x.cpp:16: x = y < z;  // a && b -> x = y <= z;  // a && b"])

    def test_masking_keeps_every_column(self):
        code = mutants.mask_code(self.SOURCE + "c = '\\''; n = 1'000; s = \"\\\"<\";")
        self.assertEqual([len(line) for line in code.split("\n")],
                         [len(line) for line in (self.SOURCE + "c = '\\''; n = 1'000; s = \"\\\"<\";").split("\n")])
        self.assertEqual(code.split("\n")[-1], "c = '__'; n = 1'000; s = \"___\";")

    def test_only_the_lines_asked_for(self):
        text = "a = 1;\nb = 2;\nc = 3;\n"
        self.assertEqual([m.line for m in mutants.file_mutants("source/x.cpp", text, {2})], [2])
        m = mutants.file_mutants("source/x.cpp", text, {2})[0]
        self.assertEqual(mutants.mutated_text(text, m), "a = 1;\nb = 3;\nc = 3;\n")


class OtherSystems(unittest.TestCase):
    # A fault in a file this build does not compile would survive every test.
    def test_only_this_builds_half_of_a_unit_is_mutated(self):
        listed = io.StringIO()
        with contextlib.redirect_stdout(listed), contextlib.redirect_stderr(io.StringIO()):
            mutants.main(["--list"] + [str(mutants.ROOT / "source/platform" / f"framepacer_{system}.cpp")
                                       for system in ("posix", "windows", "web")])
        files = {line.split(":")[0] for line in listed.getvalue().splitlines() if line.startswith("source/")}
        self.assertEqual(files, {"source/platform/framepacer_posix.cpp"})


class ChangedLines(unittest.TestCase):
    def test_the_new_side_of_each_hunk(self):
        diff = textwrap.dedent('''\
            diff --git a/source/a.cpp b/source/platform/a.cpp
            --- a/source/a.cpp
            +++ b/source/platform/a.cpp
            @@ -3,0 +4,2 @@ void f() {
            +    one();
            +    two();
            @@ -10 +12 @@ void g() {
            -    old();
            +    new();
            @@ -20,2 +21,0 @@ void h() {
            -    gone();
            -    gone();
            diff --git a/source/b.cpp b/source/b.cpp
            deleted file mode 100644
            --- a/source/b.cpp
            +++ /dev/null
            @@ -1,2 +0,0 @@
            -x
            -y
            ''')
        self.assertEqual(mutants.parse_diff(diff), {"source/platform/a.cpp": {4, 5, 12}})


class CoveringTests(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp())
        self.addCleanup(subprocess.run, ["rm", "-rf", str(self.root)])

    def write(self, path, text):
        (self.root / path).parent.mkdir(parents=True, exist_ok=True)
        (self.root / path).write_text(text)

    def selection(self, source):
        return mutants.gtest_filter(mutants.covering_tests(self.root, source))

    def test_the_mirror_then_the_includers_then_the_whole_suite(self):
        self.write("tests/platform/test_pacer.cpp", "TEST(Pacer, A) {}\nTEST_P(PacerTable, B) {}\n  TEST_F(Pacer, C) {}\n")
        self.write("tests/test_sprites.cpp", '#include "gfx/sprite.h"\nTEST_F(SpriteDraw, A) {}\n')
        self.write("tests/test_other.cpp", '#include "other.h"\nTEST(Other, A) {}\n')
        self.assertEqual(self.selection("source/platform/pacer.cpp"), "Pacer.*:*/Pacer.*:PacerTable.*:*/PacerTable.*")
        self.assertEqual(self.selection("source/pacer.h"), "Pacer.*:*/Pacer.*:PacerTable.*:*/PacerTable.*")
        self.assertEqual(self.selection("source/gfx/sprite.cpp"), "SpriteDraw.*:*/SpriteDraw.*")
        # The system half of a unit is covered by the unit's tests.
        self.assertEqual(self.selection("source/platform/pacer_posix.cpp"), self.selection("source/platform/pacer.cpp"))
        self.assertEqual(self.selection("source/gfx/sprite_sheet_posix.cpp"), "SpriteDraw.*:*/SpriteDraw.*")
        self.assertIsNone(self.selection("source/unknown.cpp"))
        self.assertIsNone(self.selection("source/unknown_posix.cpp"))


class ScratchCopies(unittest.TestCase):
    def setUp(self):
        self.tree = Path(tempfile.mkdtemp())
        self.addCleanup(subprocess.run, ["rm", "-rf", str(self.tree)])
        (self.tree / "source").mkdir()
        (self.tree / "source" / "a.cpp").write_text("int a() { return 1; }\n")
        (self.tree / "source" / "b.cpp").write_text("int b() { return 2; }\n")
        self.worker = mutants.Worker(0, self.tree / "build-mutants", self.tree / "media", 1)
        self.files = [Path("source/a.cpp"), Path("source/b.cpp")]

    def copy(self, name):
        return self.worker.src / "source" / name

    def test_a_copy_follows_the_tree_and_loses_a_leftover_mutant(self):
        self.worker.sync(self.tree, self.files)
        untouched = self.copy("b.cpp").stat().st_mtime_ns
        self.copy("a.cpp").write_text("int a() { return 0; }\n")  # as a killed run may leave it
        (self.worker.src / "source" / "stale.cpp").write_text("")
        self.worker.sync(self.tree, self.files)
        self.assertEqual(self.copy("a.cpp").read_text(), "int a() { return 1; }\n")
        self.assertEqual(self.copy("b.cpp").stat().st_mtime_ns, untouched)
        self.assertFalse((self.worker.src / "source" / "stale.cpp").exists())

    def test_a_mutant_goes_into_the_copy_only_and_comes_out_again(self):
        self.worker.sync(self.tree, self.files)
        text = (self.tree / "source" / "a.cpp").read_text()
        mutant = mutants.file_mutants("source/a.cpp", text)[0]
        self.worker.plant(mutant, text)
        self.assertEqual(self.copy("a.cpp").read_text(), "int a() { return 0; }\n")
        self.assertEqual((self.tree / "source" / "a.cpp").read_text(), text)
        self.worker.restore()
        self.assertEqual(self.copy("a.cpp").read_text(), text)

    def run_leaving_a_child(self, detach, timeout=60):
        """Runs a shell that starts a child ignoring SIGTERM (as a mutated game may) and then waits
        for it, or ends at once; returns the run's outcome and the child's pid."""
        self.worker.build.parent.mkdir(parents=True, exist_ok=True)
        marker = self.tree / "child-pid"
        marker.unlink(missing_ok=True)
        script = f"(trap '' TERM; exec sleep 60) & echo $! > {marker}.new; mv {marker}.new {marker}"
        outcome = []

        def run():
            try:
                outcome.append(self.worker.run(["sh", "-c", script + ("" if detach else "; wait")],
                                               timeout, self.worker.log("x.log")))
            except mutants.Interrupted:
                outcome.append("interrupted")

        thread = threading.Thread(target=run)
        thread.start()
        while not marker.exists():
            time.sleep(0.01)
        return thread, outcome, int(marker.read_text())

    def assert_gone(self, pid):
        for _ in range(100):
            try:
                state = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
            except FileNotFoundError:
                return
            if state == "Z":  # killed, not yet reaped by whoever inherited it
                return
            time.sleep(0.05)
        self.fail(f"process {pid} is still running")

    def test_stopping_ends_the_running_command_and_its_children(self):
        thread, outcome, child = self.run_leaving_a_child(detach=False)
        begun = time.monotonic()
        self.worker.stop()
        thread.join(10)
        self.assertEqual(outcome, ["interrupted"])
        self.assertLess(time.monotonic() - begun, 5)
        self.assert_gone(child)

    def test_a_time_out_stops_the_command_and_its_children(self):
        thread, outcome, child = self.run_leaving_a_child(detach=False, timeout=0.5)
        thread.join(10)
        self.assertEqual(outcome, ["timeout"])
        self.assert_gone(child)

    def test_a_command_that_ends_leaves_nothing_running(self):
        thread, outcome, child = self.run_leaving_a_child(detach=True)
        thread.join(10)
        self.assertEqual(outcome, ["ok"])
        self.assert_gone(child)


if __name__ == "__main__":
    unittest.main()
