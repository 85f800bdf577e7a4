-- Least privileges of the dealer client's SQL login on the ERP database (SQL Server).
--
-- Written from the client's own statements: every table and view it reads, the ones it writes, and the
-- procedures and the function it runs. tests/startup/GrantsTest.cpp reads the program's statement texts and
-- fails when a statement names an object or needs a privilege this file does not grant, or when this file
-- grants what no statement needs. See docs/DATABASE-SECURITY.md for what these grants can and cannot protect.
--
-- The procedures (KRV_BASKET_INSERT, the order procedures, PVN_EKSTRE, the searches) write and read their own
-- tables under the rights of their owner (ownership chaining within dbo): the client needs EXECUTE on them only.

CREATE ROLE b2b_istemci;
GO

-- Tables and views the client reads, and the ones it writes itself.
GRANT SELECT ON dbo.ADRES TO b2b_istemci;
GRANT SELECT, INSERT ON dbo.B2B_ONERI_SIKAYET TO b2b_istemci;
GRANT SELECT ON dbo.CARI TO b2b_istemci;
GRANT SELECT ON dbo.CARI_AYLIK TO b2b_istemci;
GRANT SELECT ON dbo.DOVIZ TO b2b_istemci;
GRANT SELECT ON dbo.FATURA TO b2b_istemci;
GRANT SELECT ON dbo.FIRMA TO b2b_istemci;
GRANT SELECT ON dbo.GRUP TO b2b_istemci;
GRANT SELECT ON dbo.ISKMATRIS_GRUP TO b2b_istemci;
GRANT SELECT ON dbo.KDV TO b2b_istemci;
GRANT SELECT, INSERT, UPDATE ON dbo.KRV_B2BUSERS TO b2b_istemci;
GRANT SELECT, UPDATE, DELETE ON dbo.KRV_BASKET TO b2b_istemci;
GRANT SELECT ON dbo.KRV_PARAMETRE TO b2b_istemci;
GRANT SELECT ON dbo.KURGIRIS TO b2b_istemci;
GRANT SELECT ON dbo.PVN_BANNER TO b2b_istemci;
GRANT SELECT ON dbo.REKLAM TO b2b_istemci;
GRANT SELECT ON dbo.REKLAM_MEDIA TO b2b_istemci;
GRANT SELECT, UPDATE ON dbo.SIPARIS TO b2b_istemci;
GRANT SELECT, UPDATE ON dbo.SIP_HAR TO b2b_istemci;
GRANT SELECT ON dbo.STK_AYLIK TO b2b_istemci;
GRANT SELECT ON dbo.STK_BIRIM TO b2b_istemci;
GRANT SELECT ON dbo.STK_FIS_HAR TO b2b_istemci;
GRANT SELECT ON dbo.STK_FIYAT TO b2b_istemci;
GRANT SELECT ON dbo.STOK TO b2b_istemci;
GRANT SELECT ON dbo.USER_PROGRAM TO b2b_istemci;
GRANT SELECT ON dbo.VW_SHM_HAREKET TO b2b_istemci;
GRANT SELECT ON dbo.VW_SHM_KART TO b2b_istemci;

-- Procedures and the scalar function the client runs.
GRANT EXECUTE ON dbo.GET_ISKONTOLU_FIYAT TO b2b_istemci;
GRANT EXECUTE ON dbo.KRV_BASKET_INSERT TO b2b_istemci;
GRANT EXECUTE ON dbo.MB_SIPARIS_INSERT_MT_B2B TO b2b_istemci;
GRANT EXECUTE ON dbo.MB_SIPARIS_INSUPD_DT TO b2b_istemci;
GRANT EXECUTE ON dbo.PVN_EKSTRE TO b2b_istemci;
GRANT EXECUTE ON dbo.PVN_USERPREVIEW TO b2b_istemci;
GRANT EXECUTE ON dbo.reklamsearch TO b2b_istemci;
GRANT EXECUTE ON dbo.stoksearch TO b2b_istemci;
GRANT EXECUTE ON dbo.stoksearchALL TO b2b_istemci;
GRANT EXECUTE ON dbo.stoksearchCATEGORY TO b2b_istemci;
GO

-- The client's login (the user name and password the settings page carries), with nothing but this role:
-- CREATE LOGIN b2b WITH PASSWORD = '...', CHECK_POLICY = ON;
-- CREATE USER b2b FOR LOGIN b2b WITH DEFAULT_SCHEMA = dbo;
-- ALTER ROLE b2b_istemci ADD MEMBER b2b;
