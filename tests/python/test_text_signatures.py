"""The text signature of every module function and every callable of the dictionary classes,
byte for byte. The signatures are rendered from the parameter tables that drive argument
matching; these are the strings the interpreter must see."""

import pytest

import vokta._vokta as v

FUNCTIONS = [
    ('distance', '(left, right, *, score_cutoff=None)'),
    ('damerau_distance', '(left, right, *, score_cutoff=None)'),
    ('combined_distance', '(left, right, *, score_cutoff=None)'),
    ('normalized_distance', '(left, right, *, score_cutoff=None)'),
    ('normalized_similarity', '(left, right, *, score_cutoff=None)'),
    ('ratio', '(left, right, *, score_cutoff=None)'),
    ('_partial_distance_alignment', '(query, text, max_span_chars, *, score_cutoff=None)'),
    ('_partial_ratio_alignment', '(query, text, max_span_chars, *, score_cutoff=None)'),
    ('_cdist_distance', '(queries, choices, *, score_cutoff=None)'),
    ('_cdist_damerau_distance', '(queries, choices, *, score_cutoff=None)'),
    ('_cdist_combined_distance', '(queries, choices, *, score_cutoff=None)'),
    ('_cdist_normalized_distance', '(queries, choices, *, score_cutoff=None)'),
    ('_cdist_normalized_similarity', '(queries, choices, *, score_cutoff=None)'),
    ('distance_paths', '(left_paths, right_paths, *, score_cutoff=None)'),
    ('damerau_distance_paths', '(left_paths, right_paths, *, score_cutoff=None)'),
    ('normalized_distance_paths', '(left_paths, right_paths, *, score_cutoff=None)'),
    ('normalized_similarity_paths', '(left_paths, right_paths, *, score_cutoff=None)'),
    ('ratio_paths', '(left_paths, right_paths, *, score_cutoff=None)'),
    ('within_distance_paths', '(left_paths, right_paths, threshold)'),
    ('within_damerau_distance_paths', '(left_paths, right_paths, threshold)'),
]

OPTIONS = "max_readings_per_segment=None, max_span_chars=None, max_paths=None, longest_only=None"
PARTIAL_OPTIONS = "max_readings_per_segment=None, reading_max_span_chars=None, max_paths=None, longest_only=None"

# The two dictionary classes share these.
DICTIONARY_CALLABLES = [
    ('load_payload', '(path, payload_format="yaml")'),
    ('load_bundle', '(metadata_path, bundle_dir=None)'),
    ('distance', f'($self, left, right, *, {OPTIONS}, score_cutoff=None)'),
    ('damerau_distance', f'($self, left, right, *, {OPTIONS}, score_cutoff=None)'),
    ('combined_distance', f'($self, left, right, *, {OPTIONS}, score_cutoff=None)'),
    ('within_distance', f'($self, left, right, threshold, *, {OPTIONS})'),
    ('within_damerau_distance', f'($self, left, right, threshold, *, {OPTIONS})'),
    ('normalized_similarity', f'($self, left, right, *, {OPTIONS}, score_cutoff=None)'),
    ('normalized_distance', f'($self, left, right, *, {OPTIONS}, score_cutoff=None)'),
    ('ratio', f'($self, left, right, *, {OPTIONS}, score_cutoff=None)'),
    ('_partial_distance_alignment', f'($self, query, text, max_span_chars, *, {PARTIAL_OPTIONS}, score_cutoff=None)'),
    ('_partial_ratio_alignment', f'($self, query, text, max_span_chars, *, {PARTIAL_OPTIONS}, score_cutoff=None)'),
    ('_cdist_distance', f'($self, queries, choices, *, {OPTIONS}, score_cutoff=None)'),
    ('_cdist_damerau_distance', f'($self, queries, choices, *, {OPTIONS}, score_cutoff=None)'),
    ('_cdist_combined_distance', f'($self, queries, choices, *, {OPTIONS}, score_cutoff=None)'),
    ('_cdist_normalized_similarity', f'($self, queries, choices, *, {OPTIONS}, score_cutoff=None)'),
    ('_cdist_normalized_distance', f'($self, queries, choices, *, {OPTIONS}, score_cutoff=None)'),
]


def test_every_module_function():
    functions = [name for name in v.__all__ if callable(getattr(v, name)) and not isinstance(getattr(v, name), type)]
    assert functions == [name for name, _ in FUNCTIONS]
    for name, signature in FUNCTIONS:
        function = getattr(v, name)
        assert function.__text_signature__ == signature, name
        assert function.__doc__ is None, name


@pytest.mark.parametrize("cls", [v.JapaneseDictionary, v.ChineseDictionary])
def test_every_dictionary_callable(cls):
    callables = [name for name in vars(cls) if not name.startswith("__") and callable(getattr(cls, name))]
    assert callables == [name for name, _ in DICTIONARY_CALLABLES]
    for name, signature in DICTIONARY_CALLABLES:
        member = getattr(cls, name)
        assert member.__text_signature__ == signature, name
        assert member.__doc__ is None, name
