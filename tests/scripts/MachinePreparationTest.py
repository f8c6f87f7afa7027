#!/usr/bin/env python3
"""What scripts/test makes ready on a fresh machine before it lists the
system's temporary folder (prepare_machine, scripts/common.sh), and what
check_nothing_left then judges as the run's. The machine is a stand-in: the
package tools answer that every package is installed but the private
server's, whose set-up, as Debian's firebird3.0-server does, makes its
folder `firebird` in the system's temporary folder (a folder of the test's
own here); the run's other steps are left out, and its server started by
fbserver_start installs what is still missing as it does in a run. What a
program outside the run holds there meanwhile is not the run's; what the
run's own programs leave is. And the check that the run wrote nothing into
the program's folder of the build (check_program_folder_kept).

  MachinePreparationTest.py <repository root>
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
SERVER_PACKAGE = "firebird3.0-server"

# The machine's tools the preparation calls, each a script of the test's.
TOOLS = {
    # Every package is installed but those the machine still lacks.
    "dpkg-query": """
        package="${@: -1}"
        if grep -qx "$package" "$MACHINE/lacking"; then exit 1; fi
        printf 'install ok installed'
    """,
    # Installs what it is asked for; the server's set-up makes its folder.
    "apt-get": """
        [ "$1" = install ] || exit 0
        for package in "$@"; do
          case "$package" in -*|install) continue ;; esac
          echo "$package" >>"$MACHINE/installed"
          sed -i "/^$package\\$/d" "$MACHINE/lacking"
          [ "$package" != %s ] || mkdir "$MACHINE/tmp/firebird"
        done
    """ % SERVER_PACKAGE,
    # Installing takes root's rights.
    "id": """
        if [ "$*" = -u ]; then echo 0; else exec /usr/bin/id "$@"; fi
    """,
    # The tests' locales are there.
    "locale": """
        printf 'C.utf8\\nen_US.utf8\\nsk_SK.utf8\\n'
    """,
}


# A program that makes entries in the stand-in temporary folder and holds
# them: each argument a socket it listens on, a lock file naming its
# process (.X<n>-lock) or, ending in "/", a folder it works in; it says
# "held" once all are made. Given "ended" first it ends then, leaving them.
HOLDER = """
import os, signal, socket, sys
ends = sys.argv[1] == "ended"
sockets = []
for path in sys.argv[1 + ends:]:
    if path.endswith("/"):
        os.mkdir(path)
        os.chdir(path)
    elif path.endswith("-lock"):
        with open(path, "w") as lock:
            lock.write("%10d\\n" % os.getpid())
    else:
        sockets.append(socket.socket(socket.AF_UNIX))
        sockets[-1].bind(path)
        sockets[-1].listen()
print("held", flush=True)
if not ends:
    signal.pause()
"""


def prepared(machine, script, environment=None):
    """Runs scripts/common.sh's prepare_machine on the stand-in machine and
    then `script`, in bash; (exit status, output, errors)."""
    tools = machine / "tools"
    tools.mkdir(exist_ok=True)
    for name, body in TOOLS.items():
        (tools / name).write_text("#!/usr/bin/env bash\n" + textwrap.dedent(body), encoding="utf-8")
        (tools / name).chmod(0o755)
    variables = {name: value for name, value in os.environ.items() if name != "VIMEK_FB_DATABASE"}
    variables.update(environment or {})
    variables.update(PATH=f"{tools}:{os.environ['PATH']}", MACHINE=str(machine), TMPDIR=str(machine / "own-tmp"),
                     VIMEK_TEST_LOCALE="sk_SK.UTF-8")
    run = textwrap.dedent(f"""
        source "{ROOT}/scripts/common.sh"
        source "{ROOT}/scripts/fbserver.sh"
        SYSTEM_TEMPORARY="$MACHINE/tmp"
        prepare_machine >/dev/null
    """) + textwrap.dedent(script)
    result = subprocess.run(["bash", "-c", run], env=variables, capture_output=True, text=True)
    return result.returncode, result.stdout, result.stderr


class MachinePreparationTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.machine = pathlib.Path(self.folder.name)
        (self.machine / "tmp").mkdir()
        (self.machine / "own-tmp").mkdir()
        # A fresh machine: without the server, and so without its folder.
        (self.machine / "lacking").write_text(SERVER_PACKAGE + "\n", encoding="utf-8")
        (self.machine / "installed").touch()

    def tearDown(self):
        self.folder.cleanup()

    def installed(self):
        return (self.machine / "installed").read_text(encoding="utf-8").split()

    def test_the_servers_set_up_on_a_fresh_machine_is_not_the_runs(self):
        # As scripts/test goes on: the server installs what is still
        # missing as it starts, and the run is judged at its end.
        status, _, errors = prepared(self.machine, """
            install_packages "${FB_SERVER_PACKAGES[@]}"
            check_nothing_left "$TEMPORARY_BEFORE"
        """)
        self.assertEqual(self.installed(), [SERVER_PACKAGE])
        self.assertTrue((self.machine / "tmp/firebird").is_dir())
        self.assertEqual(status, 0, errors)

    def test_a_run_against_a_server_of_its_own_installs_none(self):
        status, _, errors = prepared(self.machine, "", {"VIMEK_FB_DATABASE": "host/3050:/data/Vimek-test.fdb"})
        self.assertEqual(status, 0, errors)
        self.assertEqual(self.installed(), [])

    def test_what_another_program_holds_is_not_the_runs_and_what_the_runs_own_leave_is(self):
        # Started after the listing: a program of the same user outside the
        # run (an office the user opened, an X server, another run's server),
        # which holds its entries as the check runs; and two of the run's
        # (they carry its mark), one ended and one still running, each as a
        # program that went past TMPDIR. Each says when it holds its entries.
        (self.machine / "lacking").write_text("", encoding="utf-8")
        (self.machine / "holder.py").write_text(HOLDER, encoding="utf-8")
        status, _, errors = prepared(self.machine, """
            mkfifo "$MACHINE/said"
            holders=()
            trap 'kill "${holders[@]}" 2>/dev/null || true' EXIT
            hold() {
              "$@" python3 "$MACHINE/holder.py" "${entries[@]}" >"$MACHINE/said" &
              holders+=($!)
              read -r -t 120 said <"$MACHINE/said" && [ "$said" = held ]
            }
            T="$SYSTEM_TEMPORARY"
            mkdir "$T/.X11-unix"
            entries=("$T/OSL_PIPE_0_SingleOfficeIPC_user" "$T/.X99-lock" "$T/.X11-unix/X99" "$T/vimek-fbserver.1/")
            hold env -u VIMEK_TEST_RUN
            entries=(ended "$T/OSL_PIPE_0_SingleOfficeIPC_left" "$T/.X98-lock")
            hold
            entries=("$T/OSL_PIPE_0_SingleOfficeIPC_leaked")
            hold
            check_nothing_left "$TEMPORARY_BEFORE"
        """)
        self.assertEqual(status, 1, errors)
        named = sorted(line.split("\t")[-1] for line in errors.splitlines() if line.startswith("  "))
        temporary = self.machine / "tmp"
        self.assertEqual(named, [f"{temporary}/{name}" for name in (
            ".X98-lock", "OSL_PIPE_0_SingleOfficeIPC_leaked", "OSL_PIPE_0_SingleOfficeIPC_left")], errors)

    def test_what_the_run_leaves_after_the_listing_is_named(self):
        # On a machine with the server installed before: the embedded
        # engine's lock folder, made by a test that did not give the engine
        # one of the run's, and a file of the tests' in the TMPDIR the run
        # was given.
        (self.machine / "lacking").write_text("", encoding="utf-8")
        status, _, errors = prepared(self.machine, """
            mkdir "$SYSTEM_TEMPORARY/firebird" "$TMPDIR/vimek-left"
            check_nothing_left "$TEMPORARY_BEFORE"
        """)
        self.assertEqual(status, 1)
        self.assertEqual(self.installed(), [])
        self.assertIn("The run left these in the system's temporary folder", errors)
        self.assertIn(f"{self.machine}/tmp/firebird\n", errors)
        self.assertIn(f"{self.machine}/own-tmp/vimek-left\n", errors)


class ProgramFolderTest(unittest.TestCase):
    """check_program_folder_kept names every entry of the program's folder
    a run made, changed or removed, and nothing a run only read."""

    def kept(self, step):
        """Lays a program's folder as a user has it, lists it, runs `step`
        (bash, in the folder) and checks it; (exit status, errors)."""
        with tempfile.TemporaryDirectory() as folder:
            run = textwrap.dedent(f"""
                source "{ROOT}/scripts/common.sh"
                set +e
                cd "{folder}" && mkdir -p bin/Data bin/Reports && cd bin
                printf '#!/bin/sh\\ncat Vimek.ini\\n' >Vimek && chmod 755 Vimek
                printf '[Settings]\\n' >Vimek.ini && echo database >Data/Vimek.fdb && echo template >Reports/Posta.rpf
                find . -exec touch -d '1 hour ago' {{}} +
                before="$(program_folder_state "$PWD")"
            """) + textwrap.dedent(step) + '\ncheck_program_folder_kept "$PWD" "$before"\n'
            result = subprocess.run(["bash", "-c", run], capture_output=True, text=True)
            return result.returncode, result.stderr.replace(folder + "/bin", "bin")

    def test_each_change_is_named_and_a_read_is_not(self):
        cases = [
            ("read and started", "cat Data/Vimek.fdb >/dev/null; ./Vimek >/dev/null; ln Vimek ../laid", []),
            ("a settings file written anew, the same size", "printf '[Settings]\\n' >Vimek.ini",
             ["changed: bin/Vimek.ini"]),
            ("a mode changed", "chmod 600 Vimek.ini", ["changed: bin/Vimek.ini"]),
            ("a template saved", "echo saved >Reports/Posta.rpf", ["changed: bin/Reports/Posta.rpf"]),
            ("a crash log made", "echo log >Vimek_Err.log", ["changed: bin", "made: bin/Vimek_Err.log"]),
            ("a database removed", "rm Data/Vimek.fdb", ["changed: bin/Data", "removed: bin/Data/Vimek.fdb"]),
            ("a file made and removed again", "touch Reports/x && rm Reports/x", ["changed: bin/Reports"]),
        ]
        for what, step, named in cases:
            with self.subTest(what):
                status, errors = self.kept(step)
                self.assertEqual(status, 1 if named else 0, errors)
                self.assertEqual([line.strip() for line in errors.splitlines() if line.startswith("  ")], named, errors)


if __name__ == "__main__":
    unittest.main()
