"""Checks that hold for a dictionary object of either language: its matrices are made of
its cells, threads sharing it get what one thread gets, and its long computations let
other Python threads run."""
import threading
import time

# matrix method, its cell method, the keywords of both
MATRIX_CELLS = [
    ("_cdist_distance", "distance", {"score_cutoff": 2}),
    ("_cdist_damerau_distance", "damerau_distance", {}),
    ("_cdist_combined_distance", "combined_distance", {"score_cutoff": 1}),
    ("_cdist_normalized_similarity", "normalized_similarity", {"score_cutoff": 0.5}),
    ("_cdist_normalized_distance", "normalized_distance", {"score_cutoff": 0.5}),
]


def assert_matrices_equal_their_cells(d, queries, choices):
    for matrix, cell, kwargs in MATRIX_CELLS:
        expected = [[getattr(d, cell)(q, c, **kwargs) for c in choices] for q in queries]
        assert getattr(d, matrix)(queries, tuple(choices), **kwargs) == expected, matrix


def workload(d, texts):
    return [d._cdist_distance(texts, texts, score_cutoff=3), d._cdist_normalized_similarity(texts, texts),
            [d._partial_ratio_alignment(t, "".join(texts), 0) for t in texts[:5]],
            [d._partial_distance_alignment(t, "".join(texts), 0) for t in texts[5:8]],
            [d.combined_distance(a, b) for a, b in zip(texts, texts[1:])]]


def assert_threads_share_one_object(d, texts, threads=8):
    expected = workload(d, texts)
    results = [None] * threads

    def run(i):
        results[i] = workload(d, texts)

    started = [threading.Thread(target=run, args=(i,)) for i in range(threads)]
    for t in started:
        t.start()
    for t in started:
        t.join()
    assert results == [expected] * threads


def assert_python_keeps_running(call):
    """`call()` must take a while; meanwhile this thread must never wait long."""
    worker = threading.Thread(target=call)
    gaps, last = [], time.perf_counter()
    start = last
    worker.start()
    while worker.is_alive():
        sum(range(200))
        now = time.perf_counter()
        gaps.append(now - last)
        last = now
    worker.join()
    # Holding the lock would stall this loop for the whole computation.
    assert last - start > 0.3, "the computation should take a while"
    assert max(gaps) < (last - start) / 3
