import vokta._vokta as v


def test_version():
    assert v.__version__ == "0.2.3"
