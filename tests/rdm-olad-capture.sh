#!/usr/bin/env bash
# Captures, once, what olad's dummy RDM responders answer (Debian's "ola",
# its dummy device with the default responders), for the answers kept in
# tests/common/RDM/RdmOladAnswersTest.cpp. olad runs in a second network
# namespace joined to this one by a veth pair; its dummy device's port and
# its Art-Net input port 0 are patched to universe 1, so the dummy devices
# sit behind Art-Net port address 0:0:1. The script asks for the table of
# devices (ArtTodRequest) and sends each device GETs over ArtRdm, printing
# one line per answer: "answer <uid> <pid> <index or -> <message in hex>",
# the message being the E1.20 message without start code, checksum last.
# Not part of the test run. Run it inside a loopback-only namespace:
#   unshare -n bash -c 'ip link set lo up; bash tests/rdm-olad-capture.sh'
set -uo pipefail
cd "$(dirname "$0")/.."
e2e_name=rdm-olad-capture
bin=/bin/true
source tests/olad-peer.sh

make_peer_namespace rdc 9
conf="$work/ola"
mkdir -p "$conf"
for p in e131 espnet ftdidmx gpio karate kinet milinst opendmx openpixelcontrol osc pathport \
         renard sandnet shownet spi stageprofi uartdmx usbdmx usbserial dmx4linux nanoleaf; do
  echo "enabled = false" >"$conf/ola-$p.conf"
done
cat >"$conf/ola-artnet.conf" <<CONF
enabled = true
ip = 10.213.9.2
net = 0
subnet = 0
short_name = olad rdm
long_name = OLA - RDM responders
use_limited_broadcast = false
always_broadcast = false
CONF
echo "enabled = true" >"$conf/ola-dummy.conf"
give_to_olad "$conf"
nsenter -t "$holder" -n "${as_olad[@]}" olad -c "$conf" --no-http --no-register-with-dns-sd -l 3 \
  >"$work/olad.log" 2>&1 &
olad_pid=$!
olads+=("$olad_pid")
if ! wait_until "$olad_pid" olad_lists ArtNet Dummy; then
  kill -0 "$olad_pid" 2>/dev/null || fail "olad ended before it listed a device named: ${missing[*]}"
  fail "within $peer_wait s olad listed no device named: ${missing[*]}"
fi
peer ola_dev_info >"$work/devices.txt" 2>&1 || fail "listing olad's devices"
artnet=$(sed -nE '/^Device [0-9]+: ArtNet/{s/^Device ([0-9]+):.*/\1/p;q}' "$work/devices.txt")
dummy=$(sed -nE '/^Device [0-9]+: Dummy/{s/^Device ([0-9]+):.*/\1/p;q}' "$work/devices.txt")
[ -n "$artnet" ] && [ -n "$dummy" ] || fail "no Art-Net or dummy device"
peer ola_patch -d "$dummy" -p 0 -u 1 || fail "patching the dummy port"
peer ola_patch -d "$artnet" -p 0 -i -u 1 || fail "patching the Art-Net input port"
sleep 1
peer ola_rdm_discover -u 1 --full >/dev/null || fail "discovery"

python3 - 10.213.9.2 <<'PY'
import socket, struct, sys, time

node = sys.argv[1]
net, address = 0, 0x01
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('0.0.0.0', 6454))
s.settimeout(0.5)

def art(op, body):
    return b'Art-Net\0' + struct.pack('<H', op) + bytes([0, 14]) + body

def receive(op, wait):
    out, end = [], time.time() + wait
    while time.time() < end:
        try:
            d, a = s.recvfrom(2048)
        except socket.timeout:
            continue
        if d[:8] == b'Art-Net\0' and struct.unpack('<H', d[8:10])[0] == op and a[0] == node:
            out.append(d)
    return out

# ArtTodRequest for one port address; ArtTodData lists the UIDs from byte 28.
s.sendto(art(0x8000, bytes(9) + bytes([net, 0, 1, address]) + bytes(31)), (node, 6454))
uids = []
for d in receive(0x8100, 3):
    for i in range(d[27]):
        u = d[28 + 6 * i:34 + 6 * i]
        if len(u) == 6 and u not in uids:
            uids.append(u)

tn = 0
def get(uid, pid, data=b''):
    global tn
    tn = (tn + 1) & 0xFF
    m = bytes([0x01, 24 + len(data)]) + uid + bytes([0x7A, 0x70, 0, 0, 0, 1, tn, 1, 0, 0, 0, 0x20]) + \
        struct.pack('>H', pid) + bytes([len(data)]) + data
    m += struct.pack('>H', (0xCC + sum(m)) & 0xFFFF)
    packet = art(0x8300, bytes([1, 0]) + bytes(7) + bytes([net, 0, address]) + m)
    for _ in range(3):
        s.sendto(packet, (node, 6454))
        for d in receive(0x8300, 0.8):
            answer = d[24:]
            if len(answer) > 22 and answer[8:14] == uid and answer[20:22] == struct.pack('>H', pid):
                return answer
    return None

def show(uid, pid, index, answer):
    if answer:
        print('answer', uid.hex(), '%04x' % pid, index, answer.hex())

for uid in uids:
    info = get(uid, 0x0060)
    if not info:
        continue
    show(uid, 0x0060, '-', info)
    for pid in (0x0050, 0x0080, 0x0081, 0x0082, 0x00C0, 0x0120, 0x00E0, 0x00F0):
        show(uid, pid, '-', get(uid, pid))
    for p in range(1, info[23 + 13] + 1):
        show(uid, 0x00E1, '%02x' % p, get(uid, 0x00E1, bytes([p])))
    for n in range(info[23 + 18]):
        show(uid, 0x0200, '%02x' % n, get(uid, 0x0200, bytes([n])))
        show(uid, 0x0201, '%02x' % n, get(uid, 0x0201, bytes([n])))
PY
