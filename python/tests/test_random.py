"""skelwy.Random as random.Random is used: its seeds, saved states, pickles
and copies, and a generator shared between threads."""

import copy
import hashlib
import pickle
import re
from concurrent.futures import ThreadPoolExecutor

import pytest

import skelwy


def words(rng, n=4):
    return [rng() for _ in range(n)]


def sha512_seed(data):
    return int.from_bytes(hashlib.sha512(data).digest()[:8], "big")


@pytest.mark.parametrize(
    "seed, same_as",
    [
        (-1, 2**64 - 1),  # as C++ converts -1 to a uint64_t
        (-(2**63), 2**63),
        (2**64 + 5, 5),  # any int, modulo 2**64
        (-(2**70) - 1, 2**64 - 1),
        (True, 1),
        ("abc", sha512_seed(b"abc")),
        ("é", sha512_seed("é".encode())),
        (b"abc", sha512_seed(b"abc")),
        (bytearray(b"\0\xff"), sha512_seed(b"\0\xff")),
        ("", sha512_seed(b"")),
    ],
)
def test_every_seed_is_one_of_the_engines_64_bit_seeds(seed, same_as):
    rng = skelwy.Random(seed)
    assert rng.initial_seed == same_as
    assert words(rng) == words(skelwy.Random(same_as))
    again = skelwy.Random(0)
    again.seed(seed)
    assert words(again) == words(skelwy.Random(same_as))


def test_no_seed_or_none_seeds_from_the_system():
    streams = {tuple(words(skelwy.Random())), tuple(words(skelwy.Random(None)))}
    rng = skelwy.Random(5)
    rng.seed()
    streams.add(tuple(words(rng)))
    rng.seed(None)
    streams.add(tuple(words(rng)))
    assert len(streams) == 4 and tuple(words(skelwy.Random(5))) not in streams


def test_a_saved_state_continues_the_stream():
    rng = skelwy.Random(2024)
    words(rng, 3)
    state = rng.getstate()
    assert re.fullmatch("[0-9a-f]{64}", state)
    ahead = words(rng)
    other = skelwy.Random(9)
    other.setstate(state)
    assert words(other) == ahead
    rng.setstate(state)  # back to where it was saved
    assert words(rng) == ahead
    p = skelwy.compile("!BVs<v|(dim)>", collapse=True)
    rng.setstate(skelwy.Random(2024).getstate())
    assert p.distinct_names(5, rng) == ["Doedardim", "Fokina", "Schyhondim", "Yyperi", "Steathi"]


@pytest.mark.parametrize(
    "state, error",
    [
        ("0" * 64, ValueError),  # the one state no stream reaches
        ("0" * 63, ValueError),
        ("A" * 64, ValueError),
        (" " + "1" * 63, ValueError),
        (b"1" * 64, TypeError),
        (None, TypeError),
    ],
)
def test_a_bad_state_is_refused_and_changes_nothing(state, error):
    rng = skelwy.Random(4)
    before = rng.getstate()
    with pytest.raises(error):
        rng.setstate(state)
    assert rng.getstate() == before


def test_pickles_and_copies_continue_the_same_stream_apart():
    rng = skelwy.Random(-7)
    words(rng, 5)
    twins = [pickle.loads(pickle.dumps(rng)), copy.copy(rng), copy.deepcopy(rng)]
    ahead = words(rng)
    for twin in twins:
        assert words(twin) == ahead and twin.initial_seed == 2**64 - 7
    assert words(twins[0]) == words(rng)  # each goes on by itself


def test_a_generator_shared_by_long_and_short_calls_gives_each_an_unbroken_run():
    # Names of this pattern are unique within a stream, so each can be
    # found at its place in the stream the calls shared.
    p = skelwy.compile("ssssss")
    calls = [5000 if i % 4 == 0 else 3 for i in range(64)]
    expected = p.draw_many(sum(calls), skelwy.Random(11))
    place = {name: i for i, name in enumerate(expected)}
    assert len(place) == len(expected)
    shared = skelwy.Random(11)
    with ThreadPoolExecutor(max_workers=8) as pool:
        runs = list(pool.map(lambda n: p.draw_many(n, shared), calls))
    starts = sorted((place[run[0]], run) for run in runs)
    at = 0
    for start, run in starts:
        assert start == at and run == expected[at:at + len(run)]
        at += len(run)
    assert at == len(expected)
