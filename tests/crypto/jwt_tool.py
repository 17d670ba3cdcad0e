"""Independent JWT implementation for the tests (PyJWT).

  jwt_tool.py verify ALG KEY      token on stdin; prints the header and the claims as JSON, exits 1 if invalid
  jwt_tool.py sign ALG KEY        claims JSON on stdin; prints the token
"""
import json
import sys

import jwt


def main():
    command, alg, key = sys.argv[1], sys.argv[2], sys.argv[3]
    data = sys.stdin.read().strip()
    if command == "verify":
        try:
            claims = jwt.decode(data, key, algorithms=[alg],
                                options={"verify_exp": False, "verify_iat": False, "verify_nbf": False})
        except jwt.InvalidTokenError as error:
            print("invalid: %s" % error, file=sys.stderr)
            return 1
        print(json.dumps({"header": jwt.get_unverified_header(data), "claims": claims}))
        return 0
    if command == "sign":
        print(jwt.encode(json.loads(data), key, algorithm=alg))
        return 0
    return 2


sys.exit(main())
