# Real Intel HEX files for the firmware tests, made by srec_cat.
import subprocess


def make_hex(directory, pieces, name="fw.hex"):
    """pieces: (address, bytes) -> an Intel HEX file as the vendor's tools write it."""
    command = ["srec_cat"]
    for number, (address, data) in enumerate(pieces):
        binary = directory / f"{name}.{number}.bin"
        binary.write_bytes(bytes(data))
        command += [str(binary), "-binary", "-offset", str(address)]
    hex_file = directory / name
    command += ["-o", str(hex_file), "-intel", "-address-length=2", "-crlf"]
    subprocess.run(command, check=True)
    return hex_file
