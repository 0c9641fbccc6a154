-- Dravelo Player: the roles and the schema of an office's library on a
-- PostgreSQL server (15 or later).
--
-- Run once by the server's administrator, in the office's database:
--
--   sudo -u postgres psql -d DBNAME -f office/dravelo-office-roles.sql
--
-- Running it again is safe: it changes nothing that is as it should be, and
-- puts back the schema's owner, the search path and the two roles' rights
-- where they were changed.
--
-- Two group roles, which nobody logs in as:
--   dravelo_importer  imports cards and indexes the archive: writes the library
--   dravelo_reviewer  finds and plays drives: reads the library, writes nothing
--
-- The library's tables live in the schema "dravelo", which belongs to
-- dravelo_importer. When the player or dravelo-track creates or migrates its
-- tables on PostgreSQL, it first runs
--
--   SET LOCAL ROLE dravelo_importer
--
-- inside that transaction, if the role exists and the user is a member of
-- it. The tables then belong to the group role, not to whoever happened to
-- create them: every importer may write them and migrate them later, and the
-- default privileges below let every reviewer read them.
--
-- Adding people (one login role each, member of one of the two groups):
--
--   CREATE ROLE alice LOGIN PASSWORD '...' IN ROLE dravelo_importer;
--   CREATE ROLE bob LOGIN PASSWORD '...' IN ROLE dravelo_reviewer;
--
-- (in psql, "CREATE ROLE alice LOGIN IN ROLE dravelo_importer;" followed by
-- "\password alice" keeps the password out of the history and the server's
-- log). Each user then keeps the password in ~/.pgpass (mode 0600), a line
--
--   server.example:5432:DBNAME:alice:PASSWORD
--
-- never on a command line or in the player's settings. Someone who leaves:
-- DROP ROLE alice; (should it own something after all, run
-- REASSIGN OWNED BY alice TO dravelo_importer; in each database first).

\set ON_ERROR_STOP on

BEGIN;

-- Roles belong to the whole server: another office database on it may
-- already have made them.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'dravelo_importer') THEN
        CREATE ROLE dravelo_importer NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'dravelo_reviewer') THEN
        CREATE ROLE dravelo_reviewer NOLOGIN;
    END IF;
END
$$;
-- Group roles only: a login as the group would be a shared password.
ALTER ROLE dravelo_importer NOLOGIN;
ALTER ROLE dravelo_reviewer NOLOGIN;

DO $$
BEGIN
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO dravelo_importer, dravelo_reviewer', current_database());
END
$$;

CREATE SCHEMA IF NOT EXISTS dravelo AUTHORIZATION dravelo_importer;
ALTER SCHEMA dravelo OWNER TO dravelo_importer;

-- Unqualified names find the library first, then PostGIS's types and
-- functions; for sessions that start after this.
DO $$
BEGIN
    EXECUTE format('ALTER DATABASE %I SET search_path = dravelo, public', current_database());
END
$$;

-- Nobody creates objects in public (PostgreSQL 15 no longer allows it for
-- new databases; older ones, restored or upgraded, still do). Using what is
-- in it (PostGIS) stays allowed.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO dravelo_importer, dravelo_reviewer;

GRANT USAGE ON SCHEMA dravelo TO dravelo_reviewer;

-- What the importers will create (under SET LOCAL ROLE): readable by the
-- reviewers. Sequences too, but SELECT only: USAGE would let a reviewer
-- draw numbers with nextval(), a write.
ALTER DEFAULT PRIVILEGES FOR ROLE dravelo_importer IN SCHEMA dravelo
    GRANT SELECT ON TABLES TO dravelo_reviewer;
ALTER DEFAULT PRIVILEGES FOR ROLE dravelo_importer IN SCHEMA dravelo
    GRANT SELECT ON SEQUENCES TO dravelo_reviewer;
ALTER DEFAULT PRIVILEGES FOR ROLE dravelo_importer IN SCHEMA dravelo
    REVOKE USAGE ON SEQUENCES FROM dravelo_reviewer;

-- What is already there, whoever made it: readable, and only readable, by
-- the reviewers, writable by the importers.
GRANT SELECT ON ALL TABLES IN SCHEMA dravelo TO dravelo_reviewer;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON ALL TABLES IN SCHEMA dravelo FROM dravelo_reviewer;
GRANT SELECT ON ALL SEQUENCES IN SCHEMA dravelo TO dravelo_reviewer;
REVOKE USAGE, UPDATE ON ALL SEQUENCES IN SCHEMA dravelo FROM dravelo_reviewer;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA dravelo TO dravelo_importer;
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA dravelo TO dravelo_importer;

-- PostGIS, where the server has it, beside the other shared extensions in
-- public.
DO $$
BEGIN
    IF EXISTS (SELECT FROM pg_catalog.pg_available_extensions WHERE name = 'postgis') THEN
        CREATE EXTENSION IF NOT EXISTS postgis SCHEMA public;
    ELSE
        RAISE NOTICE 'PostGIS is not installed on this server (Debian: postgresql-15-postgis-3): left out';
    END IF;
END
$$;

COMMIT;
