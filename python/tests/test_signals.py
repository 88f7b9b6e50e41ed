"""Ctrl-C: a long call on the main thread stops soon after SIGINT with
KeyboardInterrupt, and leaves the generator it drew from as it was."""

import signal
import subprocess
import sys
import time

import pytest

# Runs one call in a process of its own, under a cap on memory, so that a
# call that did not stop ends in MemoryError instead of taking the machine.
CHILD = """
import resource, sys, time
import skelwy
resource.setrlimit(resource.RLIMIT_AS, (6 << 30, 6 << 30))
p = skelwy.compile(sys.argv[1])
rng = skelwy.Random(7)
before = rng.getstate()
call = eval("lambda p, rng: " + sys.argv[2])
print("ready", flush=True)
try:
    call(p, rng)
except KeyboardInterrupt:
    print("interrupted", rng.getstate() == before, flush=True)
else:
    print("finished", flush=True)
"""


@pytest.mark.parametrize(
    "pattern, call",
    [
        # Reversed, so counted through its ways, not by structure.
        ("~<ssss>", "p.count_names(2**62, max_work=2**62)"),
        ("ssss", "p.names(2**62, max_work=2**62)"),
        ("ssssss", "p.distinct_names(2**40, rng)"),
        ("ssssss", "p.distinct_names(2**40)"),
        ("BVsss", "p.draw_many(2 * 10**8, rng)"),
        ("BVsss", "p.draw_many(2 * 10**8)"),
        ("ssssss", "p.distinct_names(2**40, rng, threads=2)"),
        ("BVsss", "p.draw_many(10**8, rng, threads=2)"),
        # Every core; the batch's room for all its names is made up front.
        ("ssssss", "p.distinct_names(2**40, rng, threads=0)"),
        ("BVsss", "p.draw_many(10**8, rng, threads=0)"),
    ],
)
def test_ctrl_c_stops_a_long_call_and_leaves_the_generator_as_it_was(pattern, call):
    # Each call would run for hours, or until memory ran out.
    child = subprocess.Popen([sys.executable, "-c", CHILD, pattern, call],
                             stdout=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "ready\n"
        time.sleep(0.3)  # well into the call
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=60)
    finally:
        child.kill()
        child.wait()
    assert (out, child.returncode) == ("interrupted True\n", 0)


# A signal handler that draws from the Random the interrupted call holds.
SAME_THREAD = """
import resource, signal
import skelwy
resource.setrlimit(resource.RLIMIT_AS, (6 << 30, 6 << 30))
p, rng = skelwy.compile("BVsss"), skelwy.Random(7)
signal.signal(signal.SIGALRM, lambda *_: rng())
signal.setitimer(signal.ITIMER_REAL, 0.2)
try:
    p.draw_many(2 * 10**8, rng)
except RuntimeError as error:
    print(error)
"""


def test_a_handler_that_draws_from_the_generator_its_call_holds_raises_instead_of_waiting():
    # It would wait for the call it interrupted, which waits for it.
    done = subprocess.run([sys.executable, "-c", SAME_THREAD], capture_output=True, text=True,
                          timeout=60)
    assert (done.returncode, done.stdout) == (
        0, "this skelwy.Random is in use by a call on the same thread\n")
