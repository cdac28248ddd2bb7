#!/usr/bin/env python3
"""A fake iPhone on the wire: a usbmuxd on a UNIX socket, a lockdownd behind it
and the amfi, image mounter and simulatelocation services, for tests of the USB
device library. Point libusbmuxd at it with USBMUXD_SOCKET_ADDRESS=UNIX:<path>.

Prints "ready" on stdout once it listens. Reads commands on stdin, one a line:
"detach", "attach". Every request it receives is written to --record as one
JSON object a line, so tests can assert on what crossed the wire.

The device key in this folder is a throwaway made for these tests.
"""
import argparse
import hashlib
import json
import os
import plistlib
import socket
import ssl
import struct
import sys
import tempfile
import threading
import time
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))
LOCKDOWN_PORT = 62078
SERVICE_PORTS = {
    "com.apple.amfi.lockdown": 49801,
    "com.apple.mobile.mobile_image_mounter": 49802,
    "com.apple.dt.simulatelocation": 49803,
}
# Open to anyone over lockdownd without a session, as on a real device.
SESSIONLESS_KEYS = {"DeviceName", "ProductType", "ProductVersion", "UniqueDeviceID", "DevicePublicKey",
                    "BuildVersion", "DeviceClass", "ProtocolVersion"}


class Recorder:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.out = open(path, "a", encoding="utf-8") if path else None

    def __call__(self, kind, **fields):
        if not self.out:
            return
        with self.lock:
            self.out.write(json.dumps({"t": round(time.time(), 3), "kind": kind, **fields}) + "\n")
            self.out.flush()


def recv_exact(conn, n):
    data = bytearray()
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return bytes(data)


# Texts given with --name-hex stand in the plists as this mark, swapped for
# their bytes after serialising (plistlib writes only proper Unicode).
RAW_MARK = "\ue000raw\ue000"
RAW_BYTES = {}


def plist_text(value):
    text = plistlib.dumps(value, fmt=plistlib.FMT_XML)
    for mark, raw in RAW_BYTES.items():
        text = text.replace(mark, raw)
    return text


class Device:
    def __init__(self, args):
        self.udid = args.udid
        self.device_id = 7
        self.version = args.ios
        self.name = args.name
        if args.name_hex:
            RAW_BYTES[RAW_MARK.encode()] = bytes.fromhex(args.name_hex)
            self.name = RAW_MARK
        self.product_type = args.product_type
        self.developer_mode = not args.devmode_off
        self.image_mounted = not args.image_missing
        self.passcode_attempts = args.passcode_attempts
        self.pending_attempts = args.pending_attempts
        self.pair_answer = args.pair_answer
        self.has_passcode = args.has_passcode
        self.slow_ms = args.slow_ms
        self.tls = args.tls
        self.attached = True
        self.trusted_hosts = set()
        self.public_key = open(os.path.join(HERE, "device_public_key.pem"), "rb").read()
        self.lock = threading.Lock()
        self.connections = set()  # sockets of this device, closed on detach

    def properties(self):
        return {"ConnectionSpeed": 480000000, "ConnectionType": "USB", "DeviceID": self.device_id,
                "LocationID": 0x14100000, "ProductID": 0x12A8, "SerialNumber": self.udid}


class Fake:
    def __init__(self, args):
        self.args = args
        self.record = Recorder(args.record)
        self.device = Device(args)
        self.pair_records = {}
        if args.paired:
            # A record as a paired host keeps it; the device knows its HostID.
            self.pair_records[self.device.udid] = plist_text({"HostID": "FAKE-HOST", "SystemBUID": "FAKE-BUID"})
            self.device.trusted_hosts.add("FAKE-HOST")
        self.listeners = set()
        self.lock = threading.Lock()

    # --- usbmuxd -----------------------------------------------------------

    def serve(self):
        path = self.args.socket
        if os.path.exists(path):
            os.unlink(path)
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(path)
        server.listen(16)
        print("ready", flush=True)
        threading.Thread(target=self.control, daemon=True).start()
        while True:
            conn, _ = server.accept()
            threading.Thread(target=self.mux_client, args=(conn,), daemon=True).start()

    def control(self):
        for line in sys.stdin:
            command = line.strip()
            if command == "detach":
                self.detach()
            elif command == "attach":
                self.attach()
        os._exit(0)  # the test that started us has gone

    def mux_send(self, conn, tag, value):
        payload = plist_text(value)
        conn.sendall(struct.pack("<IIII", 16 + len(payload), 1, 8, tag) + payload)

    def attached_message(self):
        d = self.device
        return {"MessageType": "Attached", "DeviceID": d.device_id, "Properties": d.properties()}

    def mux_client(self, conn):
        try:
            while True:
                length, _version, _message, tag = struct.unpack("<IIII", recv_exact(conn, 16))
                request = plistlib.loads(recv_exact(conn, length - 16))
                kind = request.get("MessageType")
                self.record("mux", request=kind)
                d = self.device
                if kind == "ListDevices":
                    self.mux_send(conn, tag, {"DeviceList": [self.attached_message()] if d.attached else []})
                elif kind == "Listen":
                    self.mux_send(conn, tag, {"MessageType": "Result", "Number": 0})
                    with self.lock:
                        self.listeners.add(conn)
                        if d.attached:
                            self.mux_send(conn, 0, self.attached_message())
                elif kind == "ReadBUID":
                    self.mux_send(conn, tag, {"BUID": "FAKE-BUID"})
                elif kind == "ReadPairRecord":
                    record = self.pair_records.get(request.get("PairRecordID"))
                    if record is None:
                        self.mux_send(conn, tag, {"MessageType": "Result", "Number": 2})
                    else:
                        self.mux_send(conn, tag, {"PairRecordData": record})
                elif kind == "SavePairRecord":
                    self.pair_records[request.get("PairRecordID")] = request.get("PairRecordData")
                    self.record("pair_record_saved", udid=request.get("PairRecordID"))
                    self.mux_send(conn, tag, {"MessageType": "Result", "Number": 0})
                elif kind == "DeletePairRecord":
                    found = self.pair_records.pop(request.get("PairRecordID"), None) is not None
                    self.record("pair_record_deleted", udid=request.get("PairRecordID"), found=found)
                    self.mux_send(conn, tag, {"MessageType": "Result", "Number": 0 if found else 2})
                elif kind == "Connect":
                    raw = request.get("PortNumber", 0)
                    port = ((raw & 0xFF) << 8) | (raw >> 8)
                    if not d.attached or request.get("DeviceID") != d.device_id or \
                            (port != LOCKDOWN_PORT and port not in SERVICE_PORTS.values()):
                        self.mux_send(conn, tag, {"MessageType": "Result", "Number": 3})
                        continue
                    self.mux_send(conn, tag, {"MessageType": "Result", "Number": 0})
                    with d.lock:
                        d.connections.add(conn)
                    self.device_connection(conn, port)
                    return
                else:
                    self.mux_send(conn, tag, {"MessageType": "Result", "Number": 1})
        except (EOFError, OSError, ValueError):
            pass
        finally:
            with self.lock:
                self.listeners.discard(conn)
            conn.close()

    def broadcast(self, message):
        with self.lock:
            for conn in list(self.listeners):
                try:
                    self.mux_send(conn, 0, message)
                except OSError:
                    self.listeners.discard(conn)

    def detach(self):
        d = self.device
        if not d.attached:
            return
        d.attached = False
        self.record("detached")
        with d.lock:
            for conn in list(d.connections):
                try:
                    conn.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
            d.connections.clear()
        self.broadcast({"MessageType": "Detached", "DeviceID": d.device_id})

    def attach(self):
        d = self.device
        if d.attached:
            return
        d.attached = True
        self.record("attached")
        self.broadcast(self.attached_message())

    def restart_later(self):
        def restart():
            time.sleep(0.3)
            self.detach()
            time.sleep(0.7)
            self.device.developer_mode = True
            self.device.image_mounted = False
            self.attach()
        threading.Thread(target=restart, daemon=True).start()

    # --- device side -------------------------------------------------------

    def device_connection(self, conn, port):
        if port == LOCKDOWN_PORT:
            Lockdown(self, conn).run()
        elif port == SERVICE_PORTS["com.apple.dt.simulatelocation"]:
            self.simulate_location(conn)
        else:
            service = PlistService(conn)
            if port == SERVICE_PORTS["com.apple.amfi.lockdown"]:
                self.amfi(service)
            else:
                self.image_mounter(service)

    def amfi(self, service):
        while True:
            request = service.receive()
            action = request.get("action")
            self.record("amfi", action=action)
            d = self.device
            if action == 1 and d.has_passcode:
                service.send({"Error": "Device has a passcode set"})
            elif action in (0, 1, 2):
                service.send({"success": True})
                if action == 1 and not d.developer_mode:
                    self.restart_later()
            else:
                service.send({"Error": "Unknown action"})

    def image_mounter(self, service):
        d = self.device
        while True:
            request = service.receive()
            command = request.get("Command")
            if command == "LookupImage":
                self.record("image_lookup", imageType=request.get("ImageType"))
                signatures = [b"mounted-signature"] if d.image_mounted else []
                service.send({"ImageSignature": signatures, "Status": "Complete"})
            elif command == "ReceiveBytes":
                size = request.get("ImageSize", 0)
                service.send({"Status": "ReceiveBytesAck"})
                image = recv_exact(service.conn, size)
                self.record("image_received", size=size, sha256=hashlib.sha256(image).hexdigest(),
                            signature=request.get("ImageSignature", b"").hex(), imageType=request.get("ImageType"))
                service.send({"Status": "Complete"})
            elif command == "MountImage":
                self.record("image_mount", path=request.get("ImagePath"),
                            signature=request.get("ImageSignature", b"").hex(), imageType=request.get("ImageType"))
                d.image_mounted = True
                service.send({"Status": "Complete"})
            elif command == "Hangup":
                service.send({"Goodbye": True})
                return
            else:
                service.send({"Error": "UnknownCommand"})

    def simulate_location(self, conn):
        if self.device.tls:
            conn = self.device_tls(conn)
        while True:
            if self.device.slow_ms:
                time.sleep(self.device.slow_ms / 1000.0)
            (command,) = struct.unpack(">I", recv_exact(conn, 4))
            if command == 0:
                texts = []
                for _ in range(2):
                    (n,) = struct.unpack(">I", recv_exact(conn, 4))
                    texts.append(recv_exact(conn, n).decode("ascii"))
                self.record("location_set", lat=texts[0], lng=texts[1])
            elif command == 1:
                self.record("location_reset")
            else:
                self.record("location_unknown", command=command)
                return

    def device_tls(self, conn):
        """Wraps `conn` as the device end of TLS, with the device certificate the host made at pairing."""
        record = plistlib.loads(self.pair_records[self.device.udid])
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.set_ciphers("ALL:@SECLEVEL=0")
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            context.minimum_version = ssl.TLSVersion.TLSv1  # libimobiledevice 1.3 asks for TLS 1.0
        with tempfile.NamedTemporaryFile("wb", suffix=".pem", delete=False) as cert:
            cert.write(record["DeviceCertificate"])
        try:
            context.load_cert_chain(cert.name, os.path.join(HERE, "device_key.pem"))
        finally:
            os.unlink(cert.name)
        wrapped = context.wrap_socket(conn, server_side=True)
        self.record("tls")
        return wrapped


class PlistService:
    """4-byte big-endian length, then a plist (XML or binary)."""

    def __init__(self, conn):
        self.conn = conn

    def receive(self):
        (length,) = struct.unpack(">I", recv_exact(self.conn, 4))
        return plistlib.loads(recv_exact(self.conn, length))

    def send(self, value):
        payload = plist_text(value)
        self.conn.sendall(struct.pack(">I", len(payload)) + payload)


class Lockdown:
    def __init__(self, fake, conn):
        self.fake = fake
        self.service = PlistService(conn)
        self.session = False

    def reply(self, request, **fields):
        self.service.send({"Request": request.get("Request"), **fields})

    def error(self, request, error):
        self.reply(request, Error=error)

    def run(self):
        fake, d = self.fake, self.fake.device
        while True:
            request = self.service.receive()
            kind = request.get("Request")
            entry = {"request": kind, "session": self.session}
            for key in ("Key", "Domain", "Service"):
                if key in request:
                    entry[key[0].lower() + key[1:]] = request[key]
            fake.record("lockdown", **entry)
            if kind == "QueryType":
                self.reply(request, Type="com.apple.mobile.lockdown")
            elif kind == "GetValue":
                self.get_value(request)
            elif kind == "Pair":
                self.pair(request)
            elif kind == "ValidatePair":
                host = request.get("PairRecord", {}).get("HostID")
                if host in d.trusted_hosts:
                    self.reply(request)
                else:
                    self.error(request, "InvalidHostID")
            elif kind == "StartSession":
                if request.get("HostID") not in d.trusted_hosts:
                    self.error(request, "InvalidHostID")
                    continue
                self.reply(request, SessionID="FAKE-SESSION", EnableSessionSSL=bool(d.tls))
                self.session = True
                if d.tls:
                    self.service.conn = fake.device_tls(self.service.conn)
            elif kind == "StopSession":
                self.reply(request)
                self.session = False
                if d.tls:
                    return  # hangs up rather than fall back to plain text
            elif kind == "StartService":
                name = request.get("Service")
                if not self.session:
                    self.error(request, "NoRunningSession")
                elif name not in SERVICE_PORTS or int(d.version.split(".")[0]) >= 17:
                    self.error(request, "InvalidService")
                else:
                    self.reply(request, Service=name, Port=SERVICE_PORTS[name],
                               EnableServiceSSL=bool(d.tls) and name == "com.apple.dt.simulatelocation")
            elif kind == "Goodbye":
                self.reply(request)
                return
            else:
                self.error(request, "InvalidRequest")

    def get_value(self, request):
        d = self.fake.device
        values = {
            None: {"DeviceName": d.name, "ProductType": d.product_type, "ProductVersion": d.version,
                   "UniqueDeviceID": d.udid, "DevicePublicKey": d.public_key, "BuildVersion": "20A000",
                   "DeviceClass": "iPhone", "ProtocolVersion": "2"},
            "com.apple.security.mac.amfi": {"DeveloperModeStatus": d.developer_mode},
        }
        domain, key = request.get("Domain"), request.get("Key")
        if not self.session and (domain is not None or key not in SESSIONLESS_KEYS):
            self.error(request, "GetProhibited")
            return
        if domain == "com.apple.security.mac.amfi" and int(d.version.split(".")[0]) < 16:
            self.error(request, "MissingValue")
            return
        table = values.get(domain)
        if table is None or key not in table:
            self.error(request, "MissingValue")
            return
        self.reply(request, Key=key, Value=table[key])

    def pair(self, request):
        fake, d = self.fake, self.fake.device
        record = request.get("PairRecord", {})
        fake.record("pair_attempt", hostId=record.get("HostID"))
        if d.passcode_attempts > 0:
            d.passcode_attempts -= 1
            self.error(request, "PasswordProtected")
        elif d.pending_attempts > 0:
            d.pending_attempts -= 1
            self.error(request, "PairingDialogResponsePending")
        elif d.pair_answer == "deny":
            self.error(request, "UserDeniedPairing")
        elif d.pair_answer == "never":
            self.error(request, "PairingDialogResponsePending")
        else:
            d.trusted_hosts.add(record.get("HostID"))
            self.reply(request, EscrowBag=b"fake-escrow-bag")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--socket", required=True)
    parser.add_argument("--record", default="")
    parser.add_argument("--udid", default="00008030-FAKE0000000000AA")
    parser.add_argument("--name", default="Test iPhone")
    parser.add_argument("--name-hex", default="", help="the device name as bytes, UTF-8 or not (XML-safe ones)")
    parser.add_argument("--product-type", default="iPhone14,2")
    parser.add_argument("--ios", default="16.4")
    parser.add_argument("--paired", action="store_true", help="this computer is already trusted")
    parser.add_argument("--devmode-off", action="store_true")
    parser.add_argument("--image-missing", action="store_true")
    parser.add_argument("--has-passcode", action="store_true", help="refuses enabling Developer Mode silently")
    parser.add_argument("--passcode-attempts", type=int, default=0, help="pair attempts answered PasswordProtected")
    parser.add_argument("--pending-attempts", type=int, default=0, help="then attempts answered pending")
    parser.add_argument("--pair-answer", choices=["trust", "deny", "never"], default="trust")
    parser.add_argument("--slow-ms", type=int, default=0, help="pause before reading each location command")
    parser.add_argument("--tls", action="store_true", help="ask for TLS on the session, as real devices do")
    Fake(parser.parse_args()).serve()


if __name__ == "__main__":
    main()
