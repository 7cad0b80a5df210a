#!/usr/bin/env python3
"""How scripts/setup.sh installs what is missing while another package manager runs: it waits
for apt's and dpkg's locks (held as they hold them, with fcntl) and says what it waits for,
gives up after its limit, and tries again when apt-get found a lock taken in between. apt-get,
dpkg-query, sudo and cmake are stand-ins that write down when and how they were called."""
import fcntl
import os
import shutil
import subprocess
import tempfile
import textwrap
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SETUP = os.path.join(HERE, "..", "..", "scripts", "setup.sh")

STUBS = {
    # Every package missing.
    "dpkg-query": "exit 1\n",
    "sudo": 'exec "$@"\n',
    "cmake": "exit 0\n",
    # Writes down its time and arguments; $FAIL_ONCE (a file) makes its first call fail with what
    # the file holds, as apt-get fails.
    "apt-get": textwrap.dedent("""\
        echo "$(date +%s.%N) $*" >> "$APT_LOG"
        if [ -n "${FAIL_ONCE:-}" ] && [ -e "$FAIL_ONCE" ]; then
            cat "$FAIL_ONCE" >&2
            rm -f "$FAIL_ONCE"
            exit 100
        fi
        """),
}


class SetupWaitsForThePackageManager(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        os.makedirs(os.path.join(root, "repo", "scripts"))
        self.setup = os.path.join(root, "repo", "scripts", "setup.sh")
        shutil.copy(SETUP, self.setup)
        stubs = os.path.join(root, "bin")
        os.makedirs(stubs)
        for name, body in STUBS.items():
            path = os.path.join(stubs, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write("#!/usr/bin/env bash\n" + body)
            os.chmod(path, 0o755)
        self.locks = [os.path.join(root, "lock-frontend"), os.path.join(root, "lists-lock")]
        for lock in self.locks:
            open(lock, "w").close()
        self.log = os.path.join(root, "apt.log")
        self.env = dict(os.environ, PATH=stubs + os.pathsep + os.environ["PATH"], APT_LOG=self.log,
                        SETUP_APT_LOCKS=" ".join(self.locks), SETUP_LOCK_WAIT="120")

    def tearDown(self):
        self.tmp.cleanup()

    def hold(self, lock):
        """Takes the lock as apt and dpkg do (a POSIX record lock); closing the file lets it go."""
        f = open(lock, "w")
        fcntl.lockf(f, fcntl.LOCK_EX)
        return f

    def calls(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            return [(float(line.split(" ", 1)[0]), line.split(" ", 1)[1].strip()) for line in f if line.strip()]

    def start(self):
        return subprocess.Popen(["bash", self.setup], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)

    def test_it_waits_while_a_lock_is_held_and_says_for_what(self):
        for lock in self.locks:
            with self.subTest(lock=os.path.basename(lock)):
                if os.path.exists(self.log):
                    os.remove(self.log)
                held = self.hold(lock)
                setup = self.start()
                said = setup.stdout.readline()
                while said and "waiting" not in said:
                    said = setup.stdout.readline()
                self.assertIn(f"setup: waiting for another package manager to finish: {lock}, held by process "
                              f"{os.getpid()} (", said)
                time.sleep(2)  # what it does while the lock stays held
                self.assertEqual(self.calls(), [])
                released = time.time()
                held.close()
                out, _ = setup.communicate(timeout=120)
                self.assertEqual(setup.returncode, 0, said + out)
                calls = self.calls()
                self.assertEqual([args.split(" ", 2)[2].split()[0] for _, args in calls], ["update", "install"])
                self.assertGreaterEqual(calls[0][0], released)
                # apt-get's own wait for the dpkg lock covers what is left of the time.
                option, left, command = calls[1][1].split(" ", 3)[:3]
                self.assertEqual((option, command), ("-o", "install"))
                self.assertRegex(left, r"^DPkg::Lock::Timeout=\d+$")
                self.assertIn(int(left.split("=")[1]), range(1, 120 - 2 + 1))

    def test_it_gives_up_after_its_limit(self):
        self.env["SETUP_LOCK_WAIT"] = "3"
        held = self.hold(self.locks[1])
        try:
            done = subprocess.run(["bash", self.setup], env=self.env, capture_output=True, text=True, timeout=60)
        finally:
            held.close()
        self.assertEqual(done.returncode, 100, done.stdout + done.stderr)
        self.assertIn(f"another package manager still holds {self.locks[1]}", done.stderr)
        self.assertIn("giving up (SETUP_LOCK_WAIT=3)", done.stderr)
        self.assertEqual(self.calls(), [])

    def test_a_lock_apt_get_found_taken_is_waited_for_and_any_other_failure_is_not(self):
        cases = [
            ("E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)\n", 0, 3),
            ("E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?\n",
             0, 3),
            ("E: The repository 'x' does not have a Release file.\n", 100, 1),
        ]
        for said, status, calls in cases:
            with self.subTest(said=said):
                if os.path.exists(self.log):
                    os.remove(self.log)
                fail = os.path.join(self.tmp.name, "fail-once")
                with open(fail, "w", encoding="utf-8") as f:
                    f.write(said)
                done = subprocess.run(["bash", self.setup], env=dict(self.env, FAIL_ONCE=fail), capture_output=True,
                                      text=True, timeout=60)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn(said.strip(), done.stderr)
                self.assertEqual(len(self.calls()), calls, self.calls())


if __name__ == "__main__":
    unittest.main()
