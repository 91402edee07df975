import inspect
import os
import subprocess
import threading
import time

import vokta._vokta as v

FUNCTION_SIGNATURES = [
    ("distance", "(left, right, *, score_cutoff=None)"),
    ("damerau_distance", "(left, right, *, score_cutoff=None)"),
    ("combined_distance", "(left, right, *, score_cutoff=None)"),
    ("normalized_distance", "(left, right, *, score_cutoff=None)"),
    ("normalized_similarity", "(left, right, *, score_cutoff=None)"),
    ("ratio", "(left, right, *, score_cutoff=None)"),
    ("_partial_distance_alignment", "(query, text, max_span_chars, *, score_cutoff=None)"),
    ("_partial_ratio_alignment", "(query, text, max_span_chars, *, score_cutoff=None)"),
    ("_cdist_distance", "(queries, choices, *, score_cutoff=None)"),
    ("_cdist_damerau_distance", "(queries, choices, *, score_cutoff=None)"),
    ("_cdist_combined_distance", "(queries, choices, *, score_cutoff=None)"),
    ("_cdist_normalized_distance", "(queries, choices, *, score_cutoff=None)"),
    ("_cdist_normalized_similarity", "(queries, choices, *, score_cutoff=None)"),
    ("distance_paths", "(left_paths, right_paths, *, score_cutoff=None)"),
    ("damerau_distance_paths", "(left_paths, right_paths, *, score_cutoff=None)"),
    ("normalized_distance_paths", "(left_paths, right_paths, *, score_cutoff=None)"),
    ("normalized_similarity_paths", "(left_paths, right_paths, *, score_cutoff=None)"),
    ("ratio_paths", "(left_paths, right_paths, *, score_cutoff=None)"),
    ("within_distance_paths", "(left_paths, right_paths, threshold)"),
    ("within_damerau_distance_paths", "(left_paths, right_paths, threshold)"),
]
CLASSES = ["JapaneseDictionary", "ChineseDictionary"]


def test_version():
    assert v.__version__ == "0.2.3"


def test_all_lists_every_name_in_registration_order():
    names = ["__version__"] + [name for name, _ in FUNCTION_SIGNATURES]
    assert v.__all__ == names + CLASSES and len(v.__all__) == 23
    for name in v.__all__:
        assert hasattr(v, name)


def test_functions_are_builtins_bound_to_the_module():
    for name, signature in FUNCTION_SIGNATURES:
        function = getattr(v, name)
        assert function.__name__ == name
        assert str(inspect.signature(function)) == signature
        assert function.__text_signature__ == signature
        assert function.__doc__ is None
        assert function.__self__ is v
        assert function.__module__ == v.__name__ == "vokta._vokta"


def test_only_the_init_function_is_exported():
    out = subprocess.run(["nm", "-D", "--defined-only", v.__file__], capture_output=True, text=True, check=True)
    symbols = [line.split()[-1] for line in out.stdout.splitlines() if line.strip()]
    assert symbols == ["PyInit__vokta"]


def test_module_doc_is_empty_string():
    assert v.__doc__ == ""


def test_lock_is_released_during_a_computation():
    # A matrix large enough to take at least 0.1 s here, far beyond the interpreter's
    # switch interval (which is all a thread would get from a call holding the lock).
    texts = ["%016d" % (i * 7919) for i in range(200)]
    while True:
        started = time.perf_counter()
        v._cdist_distance(texts, texts)
        if time.perf_counter() - started > 0.1:
            break
        texts = texts + [t[::-1] for t in texts]

    counter = 0
    done = False

    def spin():
        nonlocal counter
        while not done:
            counter += 1

    thread = threading.Thread(target=spin)
    thread.start()
    try:
        before = counter
        time.sleep(0.1)  # sleeping releases the lock: the spinner's free rate
        rate = (counter - before) / 0.1
        before = counter
        started = time.perf_counter()
        v._cdist_distance(texts, texts)
        elapsed = time.perf_counter() - started
        progressed = counter - before
    finally:
        done = True
        thread.join()
    assert progressed > 0.2 * rate * elapsed


def test_concurrent_calls_agree():
    pairs = [("kitten%d" % i, "sitting%d" % (i * 3)) for i in range(200)]
    expected = [v.distance(a, b) for a, b in pairs]
    results = {}

    def work(k):
        results[k] = [v.distance(a, b) for a, b in pairs]

    threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(r == expected for r in results.values())


def test_import_in_a_fresh_interpreter():
    env = dict(os.environ)
    code = "import vokta._vokta as v; print(len(v.__all__))"
    import sys
    out = subprocess.run([sys.executable, "-c", code], env=env | {"PYTHONPATH": os.pathsep.join(sys.path)},
                         capture_output=True, text=True, check=True)
    assert int(out.stdout) == len(v.__all__)
