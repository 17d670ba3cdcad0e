#!/usr/bin/env python3
"""An independent client of the local service, written the way the desktop client talks to it.

Reads a JSON plan on standard input and writes a JSON list of results on standard output:
  {"base": "https://127.0.0.1:PORT", "ca": CA_FILE, "key": ONE_LINE_PUBLIC_KEY,
   "requests": [{"method": "POST", "path": "/x", "json": {...}, "encipher": true,
                 "headers": {...}, "omit": ["from"], "token": "...", "account": "...", "trust": "ca"}]}
A POST with "encipher" sends its body under a fresh 16-character AES-128-ECB key (PKCS#7), with that key
wrapped by RSA PKCS#1 v1.5 under the service key in header "dkey", and deciphers the answer under it.
"trust": "system" connects with the system's trust store only (the test CA is then not trusted).
Other commands (plan "command"):
  "recover": {"key": ..., "data": BASE64} undoes a private-key operation with the public key.
"""
import base64
import http.client
import json
import ssl
import sys
import time
import urllib.parse
import uuid

from cryptography.hazmat.primitives import padding, serialization
from cryptography.hazmat.primitives.asymmetric import padding as rsa_padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def public_key(line):
    return serialization.load_der_public_key(base64.b64decode(line))


def aes_encrypt(key, data):
    padder = padding.PKCS7(128).padder()
    padded = padder.update(data) + padder.finalize()
    enc = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
    return enc.update(padded) + enc.finalize()


def aes_decrypt(key, data):
    if not data or len(data) % 16:
        return None
    dec = Cipher(algorithms.AES(key), modes.ECB()).decryptor()
    padded = dec.update(data) + dec.finalize()
    unpadder = padding.PKCS7(128).unpadder()
    try:
        return unpadder.update(padded) + unpadder.finalize()
    except ValueError:
        return None


def body_key():
    # As the client makes it: eight hex digits of a fresh UUID and the local time as ddhhmmss.
    return (uuid.uuid4().hex[-8:] + time.strftime("%d%H%M%S")).encode("ascii")


def exchange(plan, item):
    url = urllib.parse.urlsplit(plan["base"])
    if item.get("trust") == "system":
        context = ssl.create_default_context()
    else:
        context = ssl.create_default_context(cafile=plan["ca"])
    # Host-name checking stays on: the certificate must name 127.0.0.1.
    assert context.check_hostname and context.verify_mode == ssl.CERT_REQUIRED
    key = public_key(plan["key"])
    method = item.get("method", "POST")
    headers = {
        "Accept-Language": "zh-CN",
        "Content-Type": "application/octet-stream",
        "traceId": uuid.uuid4().hex,
        "from": "PC_WIN",
        "Origin": plan["base"],
        "version": "2.4.2",
        "Connection": "keep-alive",
        "OSVersion": "6.1.0",
        "OSModel": "Debian GNU/Linux 12",
        "newWin": "1",
    }
    if item.get("token"):
        headers["Authorization"] = "Bearer " + item["token"]
    if item.get("account"):
        wrapped = key.encrypt(item["account"].encode("utf-8"), rsa_padding.PKCS1v15())
        headers["X-Account"] = base64.b64encode(wrapped).decode("ascii")
    body = None
    aes_key = None
    if method == "POST":
        body = json.dumps(item.get("json", {}), ensure_ascii=False, indent=4).encode("utf-8")
        if item.get("encipher", True):
            aes_key = body_key()
            headers["dkey"] = base64.b64encode(key.encrypt(aes_key, rsa_padding.PKCS1v15())).decode("ascii")
            body = aes_encrypt(aes_key, body)
    headers.update(item.get("headers", {}))
    for name in item.get("omit", []):
        headers.pop(name, None)

    result = {"traceId": headers.get("traceId", ""), "sent_length": len(body or b"")}
    connection = http.client.HTTPSConnection(url.hostname, url.port, context=context, timeout=20)
    try:
        connection.request(method, item["path"], body=body, headers=headers)
        answer = connection.getresponse()
        raw = answer.read()
    except ssl.SSLCertVerificationError as e:
        result["error"] = "certificate: " + e.verify_message
        return result
    except (OSError, http.client.HTTPException) as e:
        result["error"] = type(e).__name__ + ": " + str(e)
        return result
    finally:
        connection.close()
    result["status"] = answer.status
    result["content_type"] = answer.getheader("Content-Type", "")
    result["location"] = answer.getheader("Location", "")
    result["raw_b64"] = base64.b64encode(raw).decode("ascii")
    plain = aes_decrypt(aes_key, raw) if aes_key else None
    result["deciphered"] = plain is not None
    text = plain if plain is not None else raw
    try:
        result["json"] = json.loads(text.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        result["json"] = None
    return result


def main():
    plan = json.load(sys.stdin)
    if plan.get("command") == "recover":
        key = public_key(plan["key"])
        data = key.recover_data_from_signature(base64.b64decode(plan["data"]), rsa_padding.PKCS1v15(), None)
        json.dump({"text": data.decode("utf-8")}, sys.stdout)
        return 0
    json.dump([exchange(plan, item) for item in plan["requests"]], sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
