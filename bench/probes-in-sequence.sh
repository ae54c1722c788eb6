#!/usr/bin/env bash
# The yardstick of the health benchmark: the probes of a health check done by
# hand, one after another, as a shell script would: the queue and its jobs,
# ping, a TCP connection to port 9100, an HTTP GET of the web page, and the
# three Printer-MIB walks.
#   bench/probes-in-sequence.sh QUEUE ADDRESS
set -u
queue=$1
address=$2
export MIBS=
lpstat -l -p "$queue" >/dev/null 2>&1
lpstat -W not-completed -o "$queue" >/dev/null 2>&1
lpstat -r >/dev/null 2>&1
ping -c 2 -i 0.2 -W 1 -w 2 "$address" >/dev/null 2>&1
timeout 2 bash -c "exec 3<>/dev/tcp/$address/9100" 2>/dev/null
timeout 8 bash -c "exec 3<>/dev/tcp/$address/80 && printf 'GET / HTTP/1.1\r\nHost: $address\r\nConnection: close\r\n\r\n' >&3 && head -1 <&3" >/dev/null 2>&1
for oid in .1.3.6.1.2.1.43.11.1.1.6 .1.3.6.1.2.1.43.11.1.1.9 .1.3.6.1.2.1.43.18.1.1.2; do
  snmpwalk -v2c -c public -t 2 -r 1 "$address" "$oid" >/dev/null 2>&1
done
exit 0
