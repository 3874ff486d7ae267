; Subroutines
;****************************************


EEINT_WRITE
	MOVFW INDF
	ADDWF SYS_TMP2,F
EEINT_WRITE_0
	BCF STATUS,RP0	; Bank 0
	MOVWF EEDATA
	BSF STATUS,RP0	; Bank 1
	BSF EECON1,WREN

EEINT_DISINT
	BCF INTCON,GIE
	BTFSC INTCON,GIE
	GOTO EEINT_DISINT

	MOVLW H'55'
	MOVWF EECON2
	MOVLW H'AA'
	MOVWF EECON2
	BSF EECON1,WR	; start write

	BSF INTCON,GIE

EEINT_WRITE_1
	BTFSC EECON1,WR	; ready ?
	GOTO EEINT_WRITE_1	; no
	BCF EECON1,WREN


	BSF EECON1,RD	; Verify
	BCF STATUS,RP0	; Bank 0
	MOVFW EEDATA	; compare
	SUBWF INDF,W
	BTFSC STATUS,ZERO
	GOTO EEINT_WRITE_2

	INCF SYS_TMP3,F	; count the writes
	BTFSC SYS_TMP3,2	; the fourth write failed too
	GOTO EEINT_WRITE_2	; give up
	MOVFW INDF	; again
	GOTO EEINT_WRITE_0

EEINT_WRITE_2
	CLRF SYS_TMP3
	BCF STATUS,RP0	; Bank 0
	INCF EEADR,F
	INCF FSR,F
	DECFSZ SYS_TMP1,F
	GOTO EEINT_WRITE

	RETURN

;***************************************************

EEINT_READ
	BSF STATUS,RP0	; Bank 1
	BSF EECON1,RD
	BCF STATUS,RP0	; Bank 0
	MOVFW EEDATA
	MOVWF INDF
	INCF EEADR,F
	INCF FSR,F
	DECFSZ SYS_TMP1,F
	GOTO EEINT_READ
	RETURN

;***************************************************
; EE-Modul -> EE1
;***************************************************

WRITE_EE1
	CLRF SYS_TMP3
	MOVLW 0
	BCF STATUS,RP0	; Bank 0
	MOVWF EEADR
	INCF EEADR,F
	MOVLW 165	; checksum start
	MOVWF SYS_TMP2

	BCF STATUS,IRP	; vars - located in Bank 0
	MOVLW 3
	MOVWF SYS_TMP1
	MOVLW LOW A
	MOVWF FSR

	CALL EEINT_WRITE

	MOVLW 0	; write checksum
	BCF STATUS,RP0	; Bank 0
	MOVWF EEADR
	MOVLW 1
	MOVWF SYS_TMP1
	BCF STATUS,IRP
	MOVLW LOW SYS_TMP2
	MOVWF FSR
	MOVFW INDF
	CALL EEINT_WRITE_0


	RETURN

;***************************************************
; EE-Modul -> EE1
;***************************************************

READ_EE1
	MOVLW 0
	BCF STATUS,RP0	; Bank 0
	MOVWF EEADR
	INCF EEADR,F	; test checksum
	MOVLW 165	; checksum start
	MOVWF SYS_TMP2
	MOVLW 3
	MOVWF SYS_TMP1

READ_EE1_0
	BSF STATUS,RP0	; Bank 1
	BSF EECON1,RD
	BCF STATUS,RP0	; Bank 0
	MOVFW EEDATA
	ADDWF SYS_TMP2,F
	INCF EEADR,F
	DECFSZ SYS_TMP1,F
	GOTO READ_EE1_0

	MOVLW 0
	MOVWF EEADR
	BSF STATUS,RP0	; Bank 1
	BSF EECON1,RD
	BCF STATUS,RP0	; Bank 0
	MOVFW EEDATA
	SUBWF SYS_TMP2,W
	BTFSS STATUS,ZERO
	RETURN	; Checksum error

	INCF EEADR,F

	BCF STATUS,IRP	; vars - located in Bank 0
	MOVLW 3
	MOVWF SYS_TMP1
	MOVLW LOW A
	MOVWF FSR

	CALL EEINT_READ


	RETURN

;***************************************************
;***************************************************
; EE-Modul -> EE2
;***************************************************

WRITE_EE2
	CLRF SYS_TMP3
	MOVLW 4
	BCF STATUS,RP0	; Bank 0
	MOVWF EEADR

	BCF STATUS,IRP	; vars - located in Bank 0
	MOVLW 1
	MOVWF SYS_TMP1
	MOVLW LOW VD
	MOVWF FSR

	CALL EEINT_WRITE


	RETURN

;***************************************************
; EE-Modul -> EE2
;***************************************************

READ_EE2
	MOVLW 4
	BCF STATUS,RP0	; Bank 0
	MOVWF EEADR

	BCF STATUS,IRP	; vars - located in Bank 0
	MOVLW 1
	MOVWF SYS_TMP1
	MOVLW LOW VD
	MOVWF FSR

	CALL EEINT_READ


	RETURN

;***************************************************
;***************************************************
; EE-Modul -> EE3
;***************************************************

WRITE_EE3

	RETURN

;***************************************************
; EE-Modul -> EE3
;***************************************************

READ_EE3

	RETURN

;***************************************************

;****************************************
;Initialisierung
;****************************************

