"""A bundle written for a test, in either language: the payload, a LICENSE file and
metadata.yaml, whose record a test may change before it is written."""
import os

import make_sample_bundle as sample


def write_bundle_files(root, payload_name, write_payload, make_record, edit=None):
    """`write_payload(path)` writes the payload; `make_record(path)` gives the metadata
    record, which `edit(record)` may change. Returns the metadata path."""
    os.makedirs(root, exist_ok=True)
    payload = os.path.join(root, payload_name)
    write_payload(payload)
    with open(os.path.join(root, "LICENSE"), "w") as f:
        f.write("test data\n")
    record = make_record(payload)
    if edit:
        edit(record)
    path = os.path.join(root, "metadata.yaml")
    sample.write_yaml_file(path, record)
    return path
