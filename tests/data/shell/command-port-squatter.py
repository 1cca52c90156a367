#!/usr/bin/python3
"""A program of another account against the command port, run under that account.

    command-port-squatter.py PORT [SOCKET]

It binds 127.0.0.1:PORT before the program does and prints "bound"; keeps the
first datagram a client sends there, lets the port go and prints "captured";
waits for a line on its input (the program holds the port by then) and sends
the datagram again from a port of its own, printing "udp <answer>" ("udp
(none)" when nothing comes). With SOCKET it then sends "START" on that local
socket and prints "socket <answer>" ("socket (none)" when the connection gives
no answer line, "socket (refused: <reason>)" when it cannot connect).
"""
import socket
import sys

TIMEOUT = 10


def main():
    port = int(sys.argv[1])
    path = sys.argv[2] if len(sys.argv) > 2 else ""
    held = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    held.bind(("127.0.0.1", port))
    print("bound", flush=True)
    held.settimeout(TIMEOUT)
    captured, _ = held.recvfrom(65536)
    held.close()
    print("captured", flush=True)
    sys.stdin.readline()

    replay = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    replay.bind(("127.0.0.1", 0))
    replay.settimeout(TIMEOUT)
    replay.sendto(captured, ("127.0.0.1", port))
    try:
        answer = replay.recv(65536).decode("latin-1")
    except socket.timeout:
        answer = "(none)"
    print("udp " + answer, flush=True)

    if path:
        local = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        local.settimeout(TIMEOUT)
        try:
            local.connect(path)
        except OSError as error:
            print("socket (refused: %s)" % error.strerror, flush=True)
            return
        reply = b""
        try:
            local.sendall(b"START\n")
            while b"\n" not in reply:
                part = local.recv(4096)
                if not part:
                    break
                reply += part
        except OSError:
            pass
        line = reply.split(b"\n")[0].decode("latin-1") if b"\n" in reply else "(none)"
        print("socket " + line, flush=True)


if __name__ == "__main__":
    main()
