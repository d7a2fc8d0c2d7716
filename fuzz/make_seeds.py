#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/, one small file per case.

Each seed is spelled out in the input format its target reads (see the comment at the top of
each target), so a seed says what it starts the fuzzer from. Run it again after changing a
format; the fuzz runs never write into these folders.
"""

import pathlib
import shutil
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"

ENTER, BACKSPACE, TAB, ESC, CTRL_C = b"\r", b"\x08", b"\t", b"\x1b", b"\x03"


def scan(code):
    return bytes([0, code])


HOME, LEFT, RIGHT, END, INS, DEL = scan(71), scan(75), scan(77), scan(79), scan(82), scan(83)
UP, F1, CTRL_LEFT, CTRL_RIGHT, CTRL_END = scan(72), scan(59), scan(115), scan(116), scan(117)


def line_input(help_mode=False, pending=False, row=1, column=1, prompt=b"", keys=b""):
    setup = (1 if help_mode else 0) | (2 if pending else 0)
    return bytes([setup, row - 1, column - 1, len(prompt)]) + prompt + keys


def piece(data, elapsed_ms=0):
    # The time step is elapsed_ms << scale, with elapsed_ms below 256 here.
    assert len(data) < 32 and elapsed_ms < 256
    return bytes([len(data), elapsed_ms]) + data


def wait(elapsed_ms):
    return piece(b"", elapsed_ms)


def number(value):
    if -128 <= value <= 127 and value != -128:
        return struct.pack("<b", value)
    return b"\x80" + struct.pack("<h", value)


NEWLINE, SEMICOLON, COMMA = 0, 1, 2


def game_mode():
    return bytes([0, 0])


def help_mode():
    return bytes([0, 1])


def clear():
    return bytes([1])


def locate(row=None, column=None):
    given = (1 if row is not None else 0) | (2 if column is not None else 0)
    out = bytes([2, given])
    if row is not None:
        out += number(row)
    if column is not None:
        out += number(column)
    return out


def set_color(text, background=None):
    out = bytes([3, 0 if background is None else 1]) + number(text)
    return out + (number(background) if background is not None else b"")


def print_text(text, separator):
    return bytes([4, separator, len(text)]) + text


def print_int(value, separator):
    return bytes([5, separator]) + number(value)


def tab_to(n):
    return bytes([6]) + number(n)


def copy_page(source, destination):
    return bytes([7]) + number(source) + number(destination)


def saved_game(names=(b"ALICE", b"BOB"), integers=(100, 100, 0, 0, 8, 30), ident=b"ZK2011FILE"):
    records = [ident, *names]
    data = bytearray()
    for n, text in enumerate(records):
        data[n * 128 :] = b"\0" * (n * 128 - len(data)) + struct.pack("<H", len(text)) + text
    for n, value in enumerate(integers, start=3):
        data[n * 128 :] = b"\0" * (n * 128 - len(data)) + struct.pack("<h", value)
    return bytes(data)


def fnv1a64(data):
    value = 14695981039346656037
    for byte in data:
        value = ((value ^ byte) * 1099511628211) % (1 << 64)
    return value


def journal(pieces, creates_file=False, record_length=128, count=None):
    """A save's journal: the pieces as (offset, bytes), the checksum over all before it. The
    identities are left zero: the journal fuzz target stamps the ones its control bytes ask."""
    data = b"ZKJOURN2" + bytes([1 if creates_file else 0, len(pieces) if count is None else count])
    data += struct.pack("<H", record_length) + bytes(32)
    for offset, piece_bytes in pieces:
        data += struct.pack("<QH", offset, len(piece_bytes)) + piece_bytes
    return data + struct.pack("<Q", fnv1a64(data))


def save_pieces(game):
    """The value bytes of records 1 to 9 of a saved game, as a save journals them."""
    pieces = []
    for n in range(9):
        start = n * 128
        length = 2 + struct.unpack("<H", game[start : start + 2])[0] if n < 3 else 2
        pieces.append((start, game[start : start + length]))
    return pieces


def bout(keys, file_bytes):
    """The bout fuzz input: the number of bout keys, the keys, then the saved file."""
    assert len(keys) < 8
    return bytes([len(keys)]) + keys + file_bytes


GAME_KEYS = b"adwsqex4685792 "


def game_keys(text):
    return bytes(GAME_KEYS.index(c.encode()) for c in text)


SEEDS = {
    "line_input_fuzz": {
        "name_with_spaces": line_input(
            row=5, prompt=b" ENTER PERSON 1 NAME:  ", keys=b"  AB CD  "
        ),
        "comma_redo_then_quoted": line_input(keys=b"a,b" + ENTER + b'"a,b"'),
        "editing_keys": line_input(
            row=10,
            column=7,
            prompt=b"FILE NAME:",
            keys=b"one two" + HOME + INS + b"X" + CTRL_RIGHT + DEL + END + CTRL_LEFT
            + BACKSPACE + TAB + b"t" + LEFT + RIGHT + RIGHT + CTRL_END + UP + F1 + b"\x01",
        ),
        "wraps_and_scrolls_on_the_last_rows": line_input(
            help_mode=True, pending=True, row=29, prompt=b"?", keys=b"w" * 100 + HOME + INS + b"i"
        ),
        "full_line_refuses_more": line_input(
            row=24, keys=b"z" * 256 + RIGHT + HOME + b"A" + BACKSPACE + ESC + b"short"
        ),
        "break": line_input(keys=b"abc" + CTRL_C),
    },
    "saved_game_name_fuzz": {
        "plain": b"GAME",
        "small_letters": b"game1",
        "drive_and_directories": b"a:\\saves/GAME",
        "eight_characters": b"12345678",
        "nine_characters": b"123456789",
        "own_extension": b"game.zkf",
        "forbidden": b"a*b",
        "empty_own_name": b"dir/",
    },
    "saved_game_reader_fuzz": {
        "saved_game": saved_game(),
        "long_names": saved_game(names=(b"N" * 126, b"")),
        "ends_early": saved_game()[:140],
        "length_too_big": b"AB this is a text file\n",
        "foreign": saved_game(ident=b"ZK2011FILF"),
        "empty": b"",
    },
    # Two control bytes first: the journal's kind, owner, mode and links; whose identity it
    # carries and whether the name is a symlink (see the target).
    "saved_game_journal_fuzz": {
        "a_whole_save": b"\0\0" + journal(save_pieces(saved_game())),
        "a_new_file": b"\0\0" + journal(save_pieces(saved_game()), creates_file=True),
        "through_its_link": b"\0\x0c" + journal(save_pieces(saved_game())),
        "through_another_link": b"\0\x04" + journal(save_pieces(saved_game())),
        "for_another_file": b"\0\1" + journal(save_pieces(saved_game())),
        "its_file_gone": b"\0\3" + journal(save_pieces(saved_game())),
        "another_users": b"\4\0" + journal(save_pieces(saved_game())),
        "others_may_write": b"\x10\0" + journal(save_pieces(saved_game())),
        "two_links": b"\x20\0" + journal(save_pieces(saved_game())),
        "a_symlink": b"\3\0" + journal(save_pieces(saved_game())),
        "a_directory": b"\1\0",
        "a_pipe": b"\2\0" + journal(save_pieces(saved_game())),
        "torn": b"\0\0" + journal(save_pieces(saved_game()))[:70],
        "one_piece": b"\0\0" + journal([(1024, b"\x1e\x00")]),
        "lying_offset": b"\0\0" + journal([(130, b"xx")]),
        "lying_count": b"\0\0" + journal([(0, b"x")], count=9),
        "oversized_piece": b"\0\0" + journal([(0, b"N" * 129)]),
        "other_record_length": b"\0\0" + journal([(0, b"x")], record_length=64),
        "empty": b"",
    },
    "saved_file_bout_fuzz": {
        "a_saved_game": bout(game_keys("sd4"), saved_game()),
        "control_bytes_in_names": bout(
            game_keys("x2"), saved_game(names=(b"\x1b[2J\x07\r\n", b"\x00\x9b\x1b]0;x\x07"))
        ),
        "every_byte_in_a_name": bout(b"", saved_game(names=(bytes(range(126)), bytes(range(130, 256))))),
        "column_off_the_screen": bout(game_keys("a"), saved_game(integers=(100, 100, 0, 0, 38, 39))),
        "knocked_out": bout(b"", saved_game(integers=(0, -5, 200, 50, 8, 30))),
        "length_too_big": bout(b"", b"AB this is a text file\n"),
        "not_a_saved_game": bout(game_keys("w"), saved_game(ident=b"ZK2011FILF")),
    },
    "key_decoder_fuzz": {
        "text": b"\0" + piece(b"abc\r\x7f\t"),
        "arrows_split": b"\0" + piece(b"\x1b") + piece(b"[A", 5) + piece(b"\x1b[1;5D\x1bOB"),
        "lone_escape": b"\0" + piece(b"\x1b") + wait(40) + piece(b"\x1bx") + piece(b"\x1b[", 0)
        + wait(31),
        "keyboard_protocol": b"\0" + piece(b"\x1b[97;5u\x1b[57441;2u") + piece(b"\x1b[?1u\x1b[?62c")
        + piece(b"\x1b[57399;129u\x1b[97;;65u\x1b[57362;5u"),
        "function_keys": b"\0" + piece(b"\x1bOP\x1b[15~\x1b[[A\x1b[24;3~\x1b[Z"),
        "utf8_split": b"\0" + piece(b"\xc3") + piece(b"\xa9\xe2\x98", 3) + piece(b"\xba"),
        "latin1": b"\1" + piece(b"\xe9\x82\x1b\xe9"),
    },
    "console_ops_fuzz": {
        "bout_like_screen": b"\0" + game_mode() + set_color(1, 7) + clear() + locate(3, 1)
        + print_text(b"=" * 40, NEWLINE) + locate(6) + print_int(300, COMMA)
        + print_int(-32768, SEMICOLON) + tab_to(0) + print_text(b"", SEMICOLON)
        + copy_page(0, 1) + copy_page(1, 0),
        "refused_arguments": b"\0" + game_mode() + locate(20, 0) + locate(26, 1) + locate(25, 1)
        + locate(-1) + set_color(16) + set_color(1, 16) + copy_page(0, 2) + help_mode()
        + set_color(1) + copy_page(0, 1),
        "pending_column": b"\0" + game_mode() + print_text(b"x" * 40, SEMICOLON) + locate(19)
        + print_text(b"next", COMMA) + locate(1, 24) + print_text(b"y" * 17, SEMICOLON)
        + tab_to(41),
        "scrolls_help_mode": b"\0" + help_mode() + b"".join(
            print_text(b"line %d" % n, NEWLINE) for n in range(32)
        ) + locate(30, 80) + print_text(b"!", COMMA),
        "mode_refused": b"\1" + game_mode() + help_mode() + print_text(b"x", NEWLINE),
        "no_game_mode": b"\2" + game_mode() + set_color(3, 1) + print_text(b"startup", COMMA),
    },
}


def main():
    for target, seeds in SEEDS.items():
        folder = CORPUS / target
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
